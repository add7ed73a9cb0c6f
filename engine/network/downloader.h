// Downloads a URL to a file on a worker thread (libcurl). TLS verification is
// always on. Results arrive on the main thread through the engine's queue.
// Destroying a downloader abandons its download: none of its callbacks runs
// afterwards, also when it is destroyed from inside its own callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// Plain values: safe from any thread.
struct DownloadTask {
    std::string url;
    std::string storagePath;
    std::string identifier;
};

struct DownloaderOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    /// A transfer that receives nothing for this long (give or take a
    /// second) is abandoned as an error: kErrorNetwork with libcurl's
    /// time-out code. <= 0: no limit but the total one.
    long stallTimeoutMs = 10000;
    long maxBodyBytes = 1024 * 1024;
    std::string caBundle;  // empty: the system's trust store
};

/// Main thread only: make, start, destroy it and set its callbacks there;
/// the transfer itself runs on a worker thread of its own.
class Downloader {
public:
    /// (task, errorCode, internalCode, message)
    using ErrorCallback = std::function<void(const DownloadTask&, int, int, const std::string&)>;
    using SuccessCallback = std::function<void(const DownloadTask&)>;

    /// Error codes handed to onTaskError (the internal code is libcurl's
    /// code, or the HTTP status for kErrorHttp).
    static constexpr int kErrorNetwork = 1;   // connect, TLS, time-out, transfer
    static constexpr int kErrorHttp = 2;      // the server answered 400 or above
    static constexpr int kErrorFile = 3;      // the file cannot be written
    static constexpr int kErrorTooLarge = 4;  // the body is over maxBodyBytes
    static constexpr int kErrorAddress = 5;   // not an http or https address

    Downloader();
    explicit Downloader(const DownloaderOptions& options);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    SuccessCallback onFileTaskSuccess;
    ErrorCallback onTaskError;

    /// Starts downloading `url` into `storagePath`. The body goes to a new
    /// temporary file beside it ("<storagePath>.part-<pid>-XXXXXX", created
    /// without following links) that is renamed only on success, so a failed
    /// download never leaves a half file; partial files that a killed run
    /// left for the same path are removed first, and destroying the
    /// downloader removes those of its own transfers. A redirect from an
    /// https address may lead only to https. Main thread only.
    void createDownloadFileTask(const std::string& url, const std::string& storagePath, const std::string& identifier);

    /// Options used by downloaders made with the default constructor (the
    /// command line's CA bundle, tests' short time-outs).
    static void setDefaultOptions(const DownloaderOptions& options);
    static DownloaderOptions defaultOptions();

private:
    struct State;
    std::shared_ptr<State> state_;
    DownloaderOptions options_;
};

}  // namespace engine
