// simvisa-server run as a child process for one test: started on a bench
// with free ports on 127.0.0.1, its ports read from its start-up lines,
// stopped with SIGTERM (its exit status kept).
#ifndef SFP_TESTS_SIMVISA_SERVER_SERVERPROCESS_H
#define SFP_TESTS_SIMVISA_SERVER_SERVERPROCESS_H

#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Owns the child process and the read end of its output pipe. Construction blocks until the
// start-up lines are in, so the ports are known as soon as the object exists. A server that failed
// to start leaves Port() at 0.
class CServerProcess {
public:
    // Starts `simvisa-server bench --socket-port 0 --portmapper=0 extra...`.
    CServerProcess(const std::string &bench, std::vector<std::string> extra = {},
                   std::vector<std::string> environment = {}) {
        std::vector<std::string> arguments{SFP_BIN_DIR "/simvisa-server", bench, "--socket-port",
                                           "0", "--portmapper=0"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Run(arguments, environment);
        // The start-up lines end with the portmapper's UDP port.
        std::string line;
        while (ReadLine(line)) {
            m_lines.push_back(line);
            const std::size_t space = line.find(' ');
            const std::size_t colon = line.rfind(':', line.find(' ', space + 1));
            // A later line of the same kind replaces the earlier port. With several sockets, read
            // Lines() instead.
            m_ports[line.substr(0, space)] = std::stoi(line.substr(colon + 1));
            if (line.rfind("portmapper-udp ", 0) == 0)
                break;
        }
    }
    ~CServerProcess() { Stop(); }
    // A copy would signal and reap the same child and close the same stream twice.
    CServerProcess(const CServerProcess &) = delete;
    CServerProcess &operator=(const CServerProcess &) = delete;

    // The port of a start-up line's kind ("socket", "vxi11", "portmapper"), 0 if none.
    int Port(const std::string &kind) const {
        const auto found = m_ports.find(kind);
        return found == m_ports.end() ? 0 : found->second;
    }
    const std::vector<std::string> &Lines() const { return m_lines; }

    // SIGTERM and the exit status (-1: no clean exit).
    int Stop() {
        // The guard makes a second call harmless: kill() with -1 would signal every process the
        // user may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        }
        // Closed only once the child is gone, so its last writes still have a reader.
        if (m_out != nullptr)
            std::fclose(m_out);
        m_out = nullptr;
        return m_exit;
    }

    // Runs simvisa-server with these arguments to its end: exit status, standard error.
    static int RunToEnd(const std::vector<std::string> &arguments, std::string &errors) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDERR_FILENO);
            ::close(pipeFds[0]);
            Exec(arguments);
        }
        ::close(pipeFds[1]);
        char buffer[512];
        ssize_t got = 0;
        // Read to the end before waiting, since a child blocked on a full pipe would never exit.
        // The end is seen only because the parent has closed its own write end.
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            errors.append(buffer, static_cast<std::size_t>(got));
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Runs in the forked child. If execv fails, _exit leaves with 127 without running the test
    // program's exit handlers.
    [[noreturn]] static void Exec(const std::vector<std::string> &arguments) {
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    void Run(const std::vector<std::string> &arguments,
             const std::vector<std::string> &environment) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            // putenv keeps the pointer itself, which stays valid here until exec replaces the
            // process.
            for (const std::string &variable : environment)
                ::putenv(const_cast<char *>(variable.c_str()));
            Exec(arguments);
        }
        ::close(pipeFds[1]);
        m_out = ::fdopen(pipeFds[0], "r");
    }

    // Returns false at the end of output, even if an unfinished line was read.
    bool ReadLine(std::string &line) {
        line.clear();
        if (m_out == nullptr)
            return false;
        int c = 0;
        while ((c = std::fgetc(m_out)) != EOF && c != '\n')
            line.push_back(static_cast<char>(c));
        return c != EOF;
    }

    // Positive only while there is a child that has not been waited for.
    pid_t m_pid = -1;
    std::FILE *m_out = nullptr;
    std::vector<std::string> m_lines;
    std::map<std::string, int> m_ports;
    int m_exit = -1;
};

#endif
