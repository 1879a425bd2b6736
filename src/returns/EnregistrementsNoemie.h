#pragma once
// NOEMIE return files (rejections and third-party payment returns): their
// record layouts, in one table that the parser reads and that tests build
// files from, and the parser that gathers the records into invoice returns.
#include "foundation/Montant.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Horloge;

namespace noemie {

// The zones a record carries. One name may sit at other positions in other
// record types (the act lines 21x and 220).
enum class Zone {
    Type,
    SousType,
    Reference,
    DateCreation,
    NoEmetteur,
    NoDestinataire,
    Monnaie,
    OrganismeComplementaire,
    Mandataire,
    DestinataireFacture,
    DateComptable,
    DateLot,
    NoLot,
    NoFacture,
    NoAssure,
    NomAssure,
    PrenomAssure,
    DateNaissanceBenef,
    NomBeneficiaire,
    PrenomBeneficiaire,
    NatureAssurance,
    LienArchivage,
    Date1,
    Date2,
    MontantB,
    ValeurA,
    MontantC,
    Signe,
    CodeActe,
    Complement,
    Quantite,
    Coefficient,
    MontantA,
    Code,
    ValeurBBis,
    MontantEBis,
    ValeurB,
    MontantE,
    MontantD,
    SigneReliquat,
    Reliquat,
    Libelle250,
    Code250,
    MontantC250,
    SigneC250,
    CodeTraitement,
    LibelleRejet,
    MontantPaiement,
    SignePaiement,
};

struct Position {
    int debut = 0; // from 1, at the record's first character
    int longueur = 0;
};

// Where `zone` lies in a record of `type` ("000", "210"…); nullopt when that
// type does not carry it. 210, 212 and 216 share one layout.
std::optional<Position> PositionZone(const QByteArray& type, Zone zone);

// Records of type 000 and 999 are this long; the others run to the next "@".
inline constexpr int kLongueurEnTeteFin = 128;

struct LigneRetourNOEMIE {
    QString TypeLigne;
    QString Date1, Date2; // DDMM20YY
    QString Libelle;
    QString Code;
    Montant MontantA, MontantB, MontantC, MontantD, MontantE;
    std::int32_t ValeurA = 0, ValeurB = 0;
    QString OrganismeComplementaire;
    QString LienArchivage;
};

struct RetourNOEMIE {
    QString Reference;
    QString DateCreation; // DDMMYYYY
    QString NoLot;
    QString NoFacture;
    QString CodeTraitement;
    QString LibelleRejet;
    QString NoEmetteur;
    QString OrganismeComplementaire;
    QString NoDestinataire;
    QString DestinataireFacture;
    QString Mandataire;
    QString DateComptable; // DDMMYYYY
    QString DateLot;       // DDMMYYYY
    QString NomAssure;
    QString NomBeneficiaire;
    QString NatureAssurance;
    QString DateNaissanceBenef; // DDMMYYYY
    QString NoAssure;
    QString LienArchivage;
    Montant MontantPaiement;
    Montant Reliquat;
    QString Monnaie;
    QList<LigneRetourNOEMIE> Lignes; // NbLignes is their count
};

// What a call of the parser leaves: the invoice returns in order and, when
// the text ended inside a file (a "000" not closed by its "999"), the values
// current then, for the trace and the message of a damaged file.
struct DecodageNOEMIE {
    QList<RetourNOEMIE> retours;
    bool sequencementIncomplet = false;
    QString reference, noEmetteur, noLot, dateLot;
    // The first record the parser could not trust (a record longer than the
    // norm's 128 characters, a type that is no number, an amount that is no
    // number), said for the trace; empty when none.
    QString anomalie;
};

// The parser. `nePasFiltrer` reads PARAMETRES 122 (1: neither the mandatary
// entity nor the hospital records are filtered); it is asked at each 220
// record and each store, as the setting may change while a file is read.
DecodageNOEMIE DecodageBufferNOEMIE(const QByteArray& buffer, const Horloge& horloge,
                                    const std::function<bool()>& nePasFiltrer);
// The same, each invoice return handed to `recevoir` as soon as it is
// complete instead of being kept (the result's list stays empty): a file of
// any size in the memory of one return.
DecodageNOEMIE DecodageBufferNOEMIE(const QByteArray& buffer, const Horloge& horloge,
                                    const std::function<bool()>& nePasFiltrer,
                                    const std::function<void(const RetourNOEMIE&)>& recevoir);

// The trace lines of a damaged file, and the message shown for it.
QStringList LignesTraceSequencement(const DecodageNOEMIE& d);
QString MessageFichierEndommage(const DecodageNOEMIE& d);

// A text of digits on n digits with leading zeros, as a numeric format
// pattern ("000", "00000000000000") writes it; another text stays as it
// is, a blank one empty.
QString FormatChiffres(const QString& texte, int n);

// DDMMYYYY to YYYYMMDD (characters 5-8, 3-4, 1-2), without any check.
QString DateAAAAMMJJ(const QString& jjmmaaaa);

} // namespace noemie
