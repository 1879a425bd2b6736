#pragma once
// Lines over a loopback TCP connection, as the card terminals' stand-ins
// speak them to the tests' terminal simulator: plain C++ and POSIX, so a
// stand-in library can carry it without the program's libraries.
#include <string>

namespace terminaux {

// A connected socket to "host:port" or "port" (127.0.0.1), or -1.
int ConnecterLigneTcp(const std::string& adresse);
// Every byte of `texte`; false when the peer is gone.
bool EcrireLigneTcp(int fd, const std::string& texte);
// The next line (without its end) within `delaiMs`, `recu` holding what was
// read past it; false when the peer closed, the delay ran out, or a line
// grew beyond 64 KB.
bool LireLigneTcp(int fd, std::string& recu, std::string& ligne, int delaiMs);

} // namespace terminaux
