#pragma once
// The program's side of the card-services interface library: each export of
// liblexbrid.so is bound by name at its first call in a run and stays bound
// until the run ends. Texts go as Windows-1252 bytes, buffers as bytes; an
// export that hands back data replaces `sortie` only when it succeeds (see
// the library for which codes count as success).
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

struct ContexteExecution;

// The binding of one run, held by the run context.
struct LiaisonLexbrid {
    LiaisonLexbrid() = default;
    LiaisonLexbrid(const LiaisonLexbrid&) = delete;
    LiaisonLexbrid& operator=(const LiaisonLexbrid&) = delete;
    ~LiaisonLexbrid();

    void* bibliotheque = nullptr;
    std::array<void*, 20> exports{};
};

// The outcome of one call. `effectue` is false when the library or the
// export could not be reached: nothing was called and `erreurSysteme` says
// why, in French (for the trace). `code` then holds the code the interface
// library gives when the services library or its function is missing
// (0xF802, 0xF803): every command answers an unreachable card service as
// any card-services failure, with one code and one text.
struct AppelLexbrid {
    bool effectue = false;
    std::int32_t code = -1;
    QString erreurSysteme;
};

// Library file searched first in the program directory (RepApplication),
// then by the usual search.
inline constexpr const char* kFichierLexbrid = "liblexbrid.so";

AppelLexbrid Lire_CPS(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                      const QString& codePorteur, QByteArray& sortie);
AppelLexbrid Lire_Vorara(ContexteExecution& ctx, const QString& ressourceSV, const QByteArray& groupes,
                         QByteArray& sortie);
AppelLexbrid Formater_FSE(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                          const QString& codePorteur, const QString& mode, const QByteArray& groupes,
                          QByteArray& sortie);
AppelLexbrid Formater_LOT(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                          const QString& codePorteur, std::int32_t nbZonesEntree, const QByteArray& donnees,
                          std::int16_t& nbZones, QByteArray& sortie);
AppelLexbrid Formater_Fichier(ContexteExecution& ctx, const QByteArray& entree, QByteArray& sortie);
AppelLexbrid Lire_Config(ContexteExecution& ctx, QByteArray& sortie);
AppelLexbrid Traduire_ARL(ContexteExecution& ctx, std::int32_t nbZonesEntree, const QByteArray& entree,
                          QByteArray& sortie);
AppelLexbrid Charger_Lecteur(ContexteExecution& ctx, const QString& ressourceSV, std::int32_t nbZonesEntree,
                             const QByteArray& donnees);
AppelLexbrid Lire_Droits(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                         const QString& codePorteur, const QString& dateConsultation, QByteArray& sortie);
AppelLexbrid Maj_DateLecteur(ContexteExecution& ctx, const QString& ressourceSV, const QString& dateHeure);
// `tampon` is the text the reader writes into (the program hands 255
// blanks); it comes back with what the reader wrote, same length.
AppelLexbrid Lire_DateLecteur(ContexteExecution& ctx, const QString& ressourceSV, QByteArray& tampon);
AppelLexbrid IdentifierTLA(ContexteExecution& ctx, const QString& ressourceSV, const QString& version,
                           QByteArray& sortie);
AppelLexbrid DechargerBeneficiaires(ContexteExecution& ctx, const QString& ressourcePS,
                                    const QString& ressourceSV, const QString& codePorteur,
                                    const QString& numeroPS, QByteArray& sortie);
AppelLexbrid Charger_FSE_PDT(ContexteExecution& ctx, const QString& ressourceSV, const QString& numeroPS,
                             std::int32_t nbZonesEntree, const QByteArray& donnees);
AppelLexbrid DechargerFSE_PDT(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                              const QString& codePorteur, const QString& numeroPS, QByteArray& sortie);
AppelLexbrid DechargerFSE_TLA(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                              const QString& codePorteur, const QString& numeroPS, QByteArray& sortie);
AppelLexbrid Traduire_FSE(ContexteExecution& ctx, const QByteArray& entree, QByteArray& sortie);
AppelLexbrid Effacer_TLA(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                         const QString& codePorteur, const QString& numeroPS, const QString& nature);
AppelLexbrid Charger_Appli(ContexteExecution& ctx, const QString& ressourceSV, std::int32_t nbZonesEntree,
                           const QByteArray& donnees);
// Declared by the old program but never called; bound like the others.
AppelLexbrid InitTrace(ContexteExecution& ctx, const QString& valeur1, const QString& valeur2,
                       const QString& valeur3, const QString& valeur4);
