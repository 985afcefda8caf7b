// SPDX-License-Identifier: GPL-3.0-or-later
// Takes MIB mebibytes, writes to every page and gives them back: run before a timed program,
// so that it starts as after other work on the machine, on pages that are not the ones its
// own previous run has just let go.
//   qiva_cold_pages MIB
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long mib = argc == 2 ? std::atol(argv[1]) : -1;
    if (mib <= 0) {
        std::fprintf(stderr, "usage: qiva_cold_pages MIB\n");
        return 2;
    }
    const std::size_t bytes = std::size_t(mib) << 20;
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) {
        std::perror("qiva_cold_pages: mmap");
        return 1;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    // Volatile: the stores are the point, though nothing reads them.
    volatile char* bytesAt = static_cast<char*>(room);
    for (std::size_t at = 0; at < bytes; at += std::size_t(page))
        bytesAt[at] = 1;
    ::munmap(room, bytes);
    return 0;
}
