/*
 * Opens an IPv4 TCP connection and exchanges text lines over it. The caller owns the descriptor
 * and a receive buffer, which it must pass unchanged from one read to the next, since bytes read
 * past one line are the start of the following one. Calls interrupted by a signal are retried when
 * sending, waiting and receiving.
 */
#include "platform/terminals/LigneTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace terminaux {

namespace {

bool adresse(const std::string& reglee, sockaddr_in& a) {
    std::string texte = reglee;
    std::string hote = "127.0.0.1";
    // Without a colon the whole text is the port and the host stays 127.0.0.1.
    const std::size_t deuxPoints = texte.rfind(':');
    if (deuxPoints != std::string::npos) {
        hote = texte.substr(0, deuxPoints);
        texte = texte.substr(deuxPoints + 1);
    }
    char* fin = nullptr;
    const long port = std::strtol(texte.c_str(), &fin, 10);
    // *fin refuses trailing characters: "9000" passes, "90x" does not.
    if (texte.empty() || *fin || port <= 0 || port > 65535) return false;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // inet_pton takes numeric addresses only, so "localhost:9000" is refused.
    return ::inet_pton(AF_INET, hote.c_str(), &a.sin_addr) == 1;
}

} // namespace

int ConnecterLigneTcp(const std::string& reglee) {
    sockaddr_in a;
    if (!adresse(reglee, a)) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // TCP_NODELAY sends a short line at once instead of holding it back to group it with later
    // data.
    const int un = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    return fd;
}

bool EcrireLigneTcp(int fd, const std::string& t) {
    std::size_t fait = 0;
    while (fait < t.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error rather than a SIGPIPE that would end the
        // process; send may also take only part of the text, hence the loop.
        const ssize_t n = ::send(fd, t.data() + fait, t.size() - fait, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        fait += static_cast<std::size_t>(n);
    }
    return true;
}

bool LireLigneTcp(int fd, std::string& recu, std::string& ligne, int delaiMs) {
    // The deadline is fixed once, so interruptions and partial lines do not extend it.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
    for (;;) {
        // The buffer is searched before the clock is checked, so a line already received is
        // returned even with a delay of 0.
        const std::size_t fin = recu.find('\n');
        if (fin != std::string::npos) {
            ligne = recu.substr(0, fin);
            if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
            recu.erase(0, fin + 1);
            return true;
        }
        const auto reste =
            std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now())
                .count();
        if (reste <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int pret = ::poll(&p, 1, static_cast<int>(reste));
        if (pret < 0 && errno == EINTR) continue;
        if (pret <= 0) return false;
        char morceau[4096];
        const ssize_t n = ::recv(fd, morceau, sizeof morceau, 0);
        if (n < 0 && errno == EINTR) continue;
        // 0 means that the peer closed; an unfinished line stays in recu.
        if (n <= 0) return false;
        recu.append(morceau, static_cast<std::size_t>(n));
        // A line is short: a peer that sends on without an end is no terminal.
        if (recu.size() > 64 * 1024) return false;
    }
}

} // namespace terminaux
