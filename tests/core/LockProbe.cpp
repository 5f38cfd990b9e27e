// Test helper: takes the program's per-user lock. Prints "livre" and waits for standard input
// to close when it got the lock, prints "ocupado" and ends when another process holds it.
#include "SingleInstance.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    const tavo::SingleInstance lock(QString::fromLocal8Bit(argc > 1 ? argv[1] : "TavoGerenteDelivery"));
    std::printf("%s\n", lock.acquired() ? "livre" : "ocupado");
    std::fflush(stdout);
    if (lock.acquired() && argc > 2) {
        std::string line;
        std::getline(std::cin, line);
    }
    return 0;
}
