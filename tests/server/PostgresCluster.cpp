#include "tests/server/PostgresCluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The newest PostgreSQL whose server binaries Debian's packages installed.
fs::path FindBinaries() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) found.push_back(bin);
    }
    if (found.empty()) return {};
    // Numeric order, so that 15 comes after 9.6.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::stod(a.parent_path().filename().string()) <
               std::stod(b.parent_path().filename().string());
    });
    return found.back();
}

std::uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(s);
    return port;
}

struct Account {
    bool drop = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// PostgreSQL will not run as root: then it runs as "nobody", which every Debian system has.
Account ServerAccount() {
    Account a;
    if (geteuid() != 0) return a;
    if (const passwd* pw = getpwnam("nobody")) {
        a.drop = true;
        a.uid = pw->pw_uid;
        a.gid = pw->pw_gid;
    }
    return a;
}

}  // namespace

PostgresCluster* PostgresCluster::Shared(std::string* whyNot) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failure;
    if (!cluster && failure.empty()) {
        std::unique_ptr<PostgresCluster> made(new PostgresCluster);
        if (made->Init(&failure)) {
            cluster = std::move(made);
        } else if (failure.empty()) {
            failure = "the PostgreSQL server did not start";
        }
    }
    if (!cluster && whyNot) *whyNot = failure;
    return cluster.get();
}

bool PostgresCluster::Init(std::string* whyNot) {
    bin_ = FindBinaries();
    if (bin_.empty()) {
        *whyNot =
            "PostgreSQL server binaries (initdb, pg_ctl) not found under /usr/lib/postgresql/*/bin;"
            " install the Debian package postgresql to run the PostgreSQL store's tests";
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "bg-postgres-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *whyNot = "cannot make a temporary folder";
        return false;
    }
    dir_ = pattern;
    const Account account = ServerAccount();
    if (account.drop && chown(dir_.c_str(), account.uid, account.gid) != 0) {
        *whyNot = "cannot hand " + dir_.string() + " to the user nobody";
        return false;
    }
    if (Run("initdb", {"-D", (dir_ / "data").string(), "-U", "bg", "--auth=trust", "--no-sync",
                       "-E", "UTF8", "--locale=C"}) != 0) {
        *whyNot = "initdb failed: " + Log();
        return false;
    }
    // A few tries, as another process may take the free port before the server does.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        std::ofstream(dir_ / "data" / "postgresql.conf", std::ios::app)
            << "\nlisten_addresses = '127.0.0.1'\nport = " << port_
            << "\nunix_socket_directories = ''\nmax_connections = 200\n"
               "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
        if (Start(whyNot)) return true;
    }
    *whyNot = "the PostgreSQL server did not start: " + *whyNot;
    return false;
}

PostgresCluster::~PostgresCluster() {
    if (running_) Stop(nullptr);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

int PostgresCluster::Run(const std::string& program, const std::vector<std::string>& args) const {
    const std::string path = (bin_ / program).string();
    std::vector<std::string> all = {path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = (dir_ / "log").string();
    const Account account = ServerAccount();
    // Everything the child needs is made before the fork: after it, only system calls.
    const pid_t pid = fork();
    if (pid == 0) {
        if (account.drop &&
            (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0)) {
            _exit(126);
        }
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string PostgresCluster::Log() const {
    std::ifstream in(dir_ / "log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool PostgresCluster::Start(std::string* log) {
    running_ = Run("pg_ctl", {"-D", (dir_ / "data").string(), "-l", (dir_ / "log").string(), "-w",
                              "-s", "start"}) == 0;
    if (!running_ && log) *log = Log();
    return running_;
}

bool PostgresCluster::Stop(std::string* log) {
    // Fast: every session is ended at once, as when a database server goes down.
    const bool stopped =
        Run("pg_ctl", {"-D", (dir_ / "data").string(), "-w", "-s", "-m", "fast", "stop"}) == 0;
    if (stopped) running_ = false;
    if (!stopped && log) *log = Log();
    return stopped;
}

void PostgresCluster::Freeze() {
    std::ifstream pidFile(dir_ / "data" / "postmaster.pid");
    pid_t postmaster = 0;
    pidFile >> postmaster;
    if (postmaster <= 0) {
        ADD_FAILURE() << "no postmaster.pid";
        return;
    }
    // The backends first, so that none is forked after the server's own process has stopped.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold blanks, so read after its closing bracket.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent != postmaster) continue;
        const pid_t pid = std::stoi(name);
        if (kill(pid, SIGSTOP) == 0) frozen_.push_back(pid);
    }
    if (kill(postmaster, SIGSTOP) == 0) frozen_.push_back(postmaster);
}

void PostgresCluster::Thaw() {
    for (auto pid = frozen_.rbegin(); pid != frozen_.rend(); ++pid)
        kill(*pid, SIGCONT);
    frozen_.clear();
}

std::string PostgresCluster::Uri(const std::string& database) const {
    return "postgresql://bg@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::NewDatabase() {
    const std::string name = "game_" + std::to_string(++databases_);
    Execute(Uri("postgres"), "CREATE DATABASE " + name);
    return Uri(name);
}

void PostgresCluster::Execute(const std::string& uri, const std::string& sql) {
    std::unique_ptr<PGconn, void (*)(PGconn*)> c(PQconnectdb(uri.c_str()), &PQfinish);
    ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
    std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c.get(), sql.c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(r.get());
    ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQresultErrorMessage(r.get());
}

std::string PostgresCluster::QueryValue(const std::string& uri, const std::string& sql) {
    std::unique_ptr<PGconn, void (*)(PGconn*)> c(PQconnectdb(uri.c_str()), &PQfinish);
    std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c.get(), sql.c_str()), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) == 0) return {};
    return PQgetvalue(r.get(), 0, 0);
}
