#pragma once
// The libraries the program opens on first use (its modules and the
// outside components' stand-ins) are found the same way: the file an
// environment variable names, else the one beside the program, else the
// loader's search, so that a real component can replace a stand-in.
#include <QString>

// The library's handle, never closed; null when none of the three opens,
// with the loader's reason for the last one in `raison`.
void* OuvrirBibliothequeDuProgramme(const char* variable, const char* fichier, QString& raison);
