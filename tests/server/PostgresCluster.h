#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A PostgreSQL server of the test process's own: a cluster made by initdb in a temporary folder,
// run by pg_ctl on a free loopback port (as the user "nobody" when the tests run as root, which
// PostgreSQL refuses), stopped and removed at the end of the process.
class PostgresCluster {
public:
    // The process's cluster, started on first use; null with the reason in *whyNot when the
    // PostgreSQL binaries are not installed or the server does not start.
    static PostgresCluster* Shared(std::string* whyNot);

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database; its connection URI.
    std::string NewDatabase();
    // Runs statements on the database of `uri`; fails the test on an error.
    static void Execute(const std::string& uri, const std::string& sql);
    // The first value of the query's first row; empty when there is none or on an error.
    static std::string QueryValue(const std::string& uri, const std::string& sql);

    // Stops the server (closing every connection) and starts it again on the same port; false
    // with the server's log in *log when it does not go.
    bool Stop(std::string* log);
    bool Start(std::string* log);
    // Stops every process of the server with SIGSTOP, as a machine that freezes: connections
    // stay open and nothing answers. Thaw sends SIGCONT to the same processes.
    void Freeze();
    void Thaw();

    // Frozen for as long as it lives, and thawed at its end whatever happened meanwhile.
    class Frozen {
    public:
        explicit Frozen(PostgresCluster& cluster) : cluster_(cluster) { cluster_.Freeze(); }
        ~Frozen() { cluster_.Thaw(); }
        Frozen(const Frozen&) = delete;
        Frozen& operator=(const Frozen&) = delete;

    private:
        PostgresCluster& cluster_;
    };

private:
    PostgresCluster() = default;
    bool Init(std::string* whyNot);
    int Run(const std::string& program, const std::vector<std::string>& args) const;
    std::string Log() const;
    std::string Uri(const std::string& database) const;

    std::filesystem::path bin_;
    std::filesystem::path dir_;
    std::uint16_t port_ = 0;
    bool running_ = false;
    int databases_ = 0;
    std::vector<int> frozen_;
};
