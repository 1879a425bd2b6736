#pragma once
// Reading an open file descriptor to its end, chunk by chunk.
#include <cstddef>
#include <functional>

enum class FinLecture {
    Terminee,      // end of file reached
    ErreurLecture, // a read failed (errno tells why)
    Arretee,       // the caller refused a chunk
};

// Hands each chunk read from `fd` to `morceau` until the end of the file; a
// read cut short by a signal is retried. A chunk `morceau` refuses (false)
// stops the reading. The descriptor stays open: closing it is the caller's.
FinLecture LireParMorceaux(int fd,
                           const std::function<bool(const char* octets, std::size_t taille)>& morceau);
