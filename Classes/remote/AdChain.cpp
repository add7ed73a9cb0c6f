// The remote advertising chain of the scene base layer.
#include "base/LayerAll.h"

void LayerAll::check_For_Ad_Configure() {}

void LayerAll::check_For_Ad() {}

void LayerAll::update_Download(std::string url, bool isSuccess) {
    (void)url;
    (void)isSuccess;
}
