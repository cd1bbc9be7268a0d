#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A backgammon-server process on a free port, stopped and waited for at the end; with
// `maxDescriptors`, it may open no more files and sockets than that.
class ServerProcess {
public:
    ServerProcess(const std::string& db, const std::filesystem::path& dir, const std::string& name,
                  rlim_t maxDescriptors = 0)
        : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> args = {BG_SERVER_BIN, "--db", db, "--listen", "127.0.0.1:0"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The child takes the limit of its parent at the spawn.
        rlimit own{};
        getrlimit(RLIMIT_NOFILE, &own);
        if (maxDescriptors > 0) {
            rlimit lower = own;
            lower.rlim_cur = maxDescriptors;
            setrlimit(RLIMIT_NOFILE, &lower);
        }
        if (posix_spawn(&pid_, BG_SERVER_BIN, &files, nullptr, argv.data(), environ) != 0) pid_ = 0;
        setrlimit(RLIMIT_NOFILE, &own);
        posix_spawn_file_actions_destroy(&files);
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port it serves on, once it says so; 0 if it exits (or stays silent for 20 s) first.
    std::uint16_t WaitForPort() {
        const std::regex serving(R"(Serving http://127\.0\.0\.1:(\d+)/)");
        for (int i = 0; i < 2000 && pid_ > 0; ++i) {
            std::smatch m;
            const std::string out = ReadFile(out_);
            if (std::regex_search(out, m, serving))
                return static_cast<std::uint16_t>(std::stoi(m[1]));
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    std::string Errors() const { return ReadFile(err_); }

private:
    std::filesystem::path out_, err_;
    pid_t pid_ = 0;
};
