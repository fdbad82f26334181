// Stands in for a program the user starts: writes what it inherited into the file of its
// own path with ".fds" appended, one line per open descriptor ("N TARGET", TARGET as
// /proc/self/fd shows it: a path, "socket:[...]", "pipe:[...]"), then a line
// "SigIgn MASK" with the signals it was started ignoring (hex, bit N-1 for signal N).
// The file appears whole, by a rename, so a test can wait for it.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int, char** argv) {
    std::string report;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return 1;
    const int own = dirfd(d); // the listing's own descriptor is none it inherited
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' || atoi(e->d_name) == own) continue;
        std::vector<char> target(4096);
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = readlink(link.c_str(), target.data(), target.size() - 1);
        report += std::string(e->d_name) + " " + std::string(target.data(), n > 0 ? n : 0) + "\n";
    }
    closedir(d);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            report += "SigIgn " + line.substr(line.find_first_not_of(" \t", 7)) + "\n";
    std::string out = std::string(argv[0]) + ".fds";
    std::string partial = out + ".partial";
    {
        std::ofstream f(partial);
        f << report;
        if (!f.flush()) return 1;
    }
    return rename(partial.c_str(), out.c_str()) == 0 ? 0 : 1;
}
