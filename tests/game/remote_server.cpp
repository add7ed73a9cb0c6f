#include "remote_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// Runs `argv` and waits for it; true on exit status 0.
bool run(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which therefore must stay alive and unchanged
    // until the spawn; the null entry ends the array.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so callers pass an absolute program path.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string fixtures_Dir() {
    const char* dir = std::getenv("TARVO_FIXTURES");
    if (dir != nullptr) return dir;
    // Run by hand rather than through CTest: the fixtures beside this source.
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures").string();
}

}  // namespace

RemoteHttpsServer::RemoteHttpsServer() {
    if (dir_.path().empty()) return;
    root_ = dir_.file("root");
    cert_ = dir_.file("cert.pem");
    key_ = dir_.file("key.pem");
    log_ = dir_.file("requests.log");
    gate_ = dir_.file("gate");
    std::filesystem::create_directories(root_);
    std::ofstream(log_).flush();

    if (!run({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", key_, "-out", cert_, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
              "subjectAltName=IP:127.0.0.1", "-batch"}))
        return;

    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"/usr/bin/python3",
                                     fixtures_Dir() + "/remote/https_server.py",
                                     "--root",
                                     root_,
                                     "--cert",
                                     cert_,
                                     "--key",
                                     key_,
                                     "--log",
                                     log_,
                                     "--gate",
                                     gate_,
                                     "--parent",
                                     std::to_string(getpid())};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return;
    }
    pid_ = pid;
    // The first line is "PORT <n>"; reading blocks until the server listens.
    FILE* stream = fdopen(out[0], "r");
    char line[64] = {};
    if (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr) std::sscanf(line, "PORT %d", &port_);
    if (stream != nullptr) std::fclose(stream);
}

RemoteHttpsServer::~RemoteHttpsServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    // The folder goes with dir_, after the server that wrote into it.
}

std::string RemoteHttpsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

void RemoteHttpsServer::put(const std::string& path, const std::string& content) const {
    const std::filesystem::path file = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the content is written out
    // before put returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

void RemoteHttpsServer::remove(const std::string& path) const {
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(root_) / path, error);
}

std::vector<std::string> RemoteHttpsServer::requests() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void RemoteHttpsServer::hold(const std::string& part) const {
    std::ofstream(gate_, std::ios::trunc) << part;
}

void RemoteHttpsServer::release() const {
    std::error_code error;
    // A gate that does not exist is no error, so release may be called without a hold.
    std::filesystem::remove(gate_, error);
}
