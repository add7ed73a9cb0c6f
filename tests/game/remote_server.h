// A real HTTPS file server on 127.0.0.1 for the remote advertising tests:
// Python's http.server with TLS, run as a child process, on a certificate
// made for this run that the tests trust through --ca-bundle.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

class RemoteHttpsServer {
public:
    /// Makes a temporary folder with a fresh self-signed certificate for
    /// 127.0.0.1 and starts the server on an ephemeral port. ok() tells
    /// whether it came up.
    RemoteHttpsServer();
    /// Stops the server (the process it started) and removes the folder.
    ~RemoteHttpsServer();
    RemoteHttpsServer(const RemoteHttpsServer&) = delete;
    RemoteHttpsServer& operator=(const RemoteHttpsServer&) = delete;

    bool ok() const { return port_ > 0; }
    /// "https://127.0.0.1:<port>/<path>".
    std::string url(const std::string& path) const;
    /// The certificate to trust (PEM).
    const std::string& caBundle() const { return cert_; }
    /// Serves `content` at "/<path>" from now on.
    void put(const std::string& path, const std::string& content) const;
    /// Stops serving "/<path>" (it answers 404).
    void remove(const std::string& path) const;
    /// Every request path received so far, in arrival order.
    std::vector<std::string> requests() const;
    /// While held, requests whose path contains `part` (every request when
    /// it is empty) wait unanswered, up to 20 s.
    void hold(const std::string& part = std::string()) const;
    void release() const;

private:
    test_support::TempDir dir_{"tarvo-remote"};
    std::string root_, cert_, key_, log_, gate_;
    int pid_ = -1;
    int port_ = 0;
};
