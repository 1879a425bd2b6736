#pragma once
// The four questions the SanteSurf Intranet kit answers through its
// library (libIntranet.so: CARVONEL_BIBLIOTHEQUE_INTRANET names another
// one, else the one beside the program, else the loader's search): the
// kit's user, its deposit directory, the date of its last successful
// communication and the SESAM directory where it leaves the returns.
// Each answer is a trimmed text, empty when the kit gave none.
#include <QString>

namespace dialogues {
class Dialogues;
}

// A library or function that cannot be called is said in a box (the first
// three) and gives an empty text.
// The user: empty unless the kit wrote exactly 5 characters.
QString LireUtilisateurIntranet(dialogues::Dialogues& ihm);
QString LireRepertoireOutIntranet(dialogues::Dialogues& ihm);
// "YYYYMMDD"; empty unless the kit answered 1 with a date it can read.
QString LireDateDerniereComIntranet(dialogues::Dialogues& ihm);
// Without a box: the caller says what an empty directory means.
QString LireRepertoireSesamIntranet();
