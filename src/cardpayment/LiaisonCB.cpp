/*
 * Runs one operation at a time against the card server and turns its answer into a status and
 * texts. LancerTransactionCB reads the settings, builds the request, polls for messages until the
 * end message, then fetches the result, has AnalyserResultatCB decode it and prints the ticket.
 * Its state sits in the ModuleCB_Dassault passed to each step, so the service code must be set
 * before a request is built or a result decoded. Keys travel the other way: the window's callback
 * reaches EnvoyerToucheCB during the polling, with ToucheAttendue as the gate. Each outcome has
 * two texts, one for the window and one masked for the traces.
 */
#include "cardpayment/LiaisonCB.h"

#include "cardpayment/TicketCB.h"
#include "common/ConfigVorara.h"
#include "common/EtatRequete.h"
#include "foundation/Cp1252.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/sys/FichierIni.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <array>

namespace {

const QString kSection = QStringLiteral("CB");
const QString kCRLF = QStringLiteral("\r\n");
// The constant the library's request and result calls take.
constexpr std::int32_t kConstanteWim = 20;
// Pause before each poll, for messages and for the result alike. With the default delay of 120
// seconds, a run makes at most about 1,200 polls.
constexpr int kPeriodeMs = 100;
// No result of the protocol comes near: its main part is some forty
// characters, its currency part a dozen.
constexpr qsizetype kTailleMaxResultat = 256;

// Workstation and operator numbers: outside 1 to 99999, 1.
std::int32_t numeroCB(const QString& valeur) {
    // The upper bound matches the five digits the request gives to the operator number. A missing
    // key reads as 0 and so becomes 1, as does 100000.
    const std::int64_t n = NombreCB(valeur);
    return n >= 1 && n <= 99999 ? static_cast<std::int32_t>(n) : 1;
}

// The digit of a 0-based position, as the old Val read one character: a
// non-digit counts as 0.
std::int16_t chiffreA(const QString& texte, qsizetype position) {
    if (position >= texte.size()) return 0;
    const QChar c = texte.at(position);
    return c.isDigit() ? static_cast<std::int16_t>(c.unicode() - u'0') : 0;
}

bool chiffreAscii(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The text a buffer holds, up to its NUL, blanks trimmed.
QString texteTampon(const QByteArray& tampon) {
    return TexteAvantNul(cp1252::decoder(tampon), 0);
}

// Gives the buffer its full size before the library writes into it. The leading NUL makes an
// untouched buffer read as empty, so a poll that brings nothing cannot show the kind or text of
// the previous message again.
void remplir(QByteArray& tampon, int taille) {
    tampon = QByteArray(taille, ' ');
    tampon[0] = '\0';
}

bool estDebit(const QString& service) {
    return service == u"1" || service == u"8";
}

// A service whose request and result carry an amount: a debit or a credit.
bool avecMontant(const QString& service) {
    return estDebit(service) || service == u"2";
}

// The card number as a trace may show it: its last four characters.
QString quatreDerniers(const QString& numero) {
    return QString(std::max<qsizetype>(0, numero.size() - 4), u'.') + numero.right(4);
}

} // namespace

// The result fits 32 bits, which the casts in numeroCB and LireParamsCB rely on. Halves go to the
// even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int64_t NombreCB(const QString& valeur) {
    const QString texte = valeur.trimmed();
    return LireNombre(texte)
        .value_or(NombreEnTete(texte))
        .entierBorne(INT32_MIN, INT32_MAX, Arrondi::DemiPair);
}

// 999 999,99 is 99999999 cents and fills the eight digits of the field. One cent more makes nine
// digits and would push the rest of the request out of place.
bool MontantTransmissibleCB(Montant montant) {
    return montant > Montant() && montant <= kMontantMaximalCB;
}

QString TexteMontantNonTransmissibleCB(Montant montant, std::int32_t devise) {
    return QStringLiteral("Montant de %1 %2 non transmissible au terminal (de 0,01 à 999 999,99) : aucun "
                          "débit demandé.")
        .arg(FormatMontant2(montant), devise == 0 ? QStringLiteral("F") : QStringLiteral("E"));
}

std::optional<QString> TicketDansDossierCB(const QString& chemin, const QString& dossier) {
    const QFileInfo d(dossier);
    if (chemin.isEmpty() || dossier.trimmed().isEmpty() || !d.isDir()) return std::nullopt;
    const QString base = QDir::cleanPath(d.absoluteFilePath());
    // An absolute path stays as it is and a relative one starts from the folder. Cleaning removes
    // the ".." steps first, so that the prefix test compares real positions: "../a.txt" in
    // "C:/x/tickets" becomes "C:/x/a.txt" and is refused.
    const QString complet = QDir::cleanPath(QDir(base).absoluteFilePath(chemin));
    // The slash belongs to the test: without it "C:/x/tickets2/a.txt" would pass as being inside
    // "C:/x/tickets".
    if (!complet.startsWith(base + u'/')) return std::nullopt;
    // Each step below the folder, the file included, is no link.
    QString courant = base;
    // Cleaning works on the text alone and does not follow links, so a link below the folder could
    // still lead elsewhere. Each step is therefore looked at on the disk.
    for (const QString& partie : complet.mid(base.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
        courant += u'/' + partie;
        if (QFileInfo(courant).isSymLink()) return std::nullopt;
    }
    if (!QFileInfo(complet).isFile()) return std::nullopt;
    return complet;
}

QString LireIniCB(const EtatRequete& requete, const QString& cle) {
    const QString fichier = CheminVoraraIni(requete);
    return fichier.isEmpty() ? QString() : ini::lireValeur(fichier, kSection, cle);
}

void EcrireIniCB(const EtatRequete& requete, const QString& cle, const std::optional<QString>& valeur) {
    const QString fichier = CheminVoraraIni(requete);
    if (fichier.isEmpty()) return;
    // An empty text is written as a value, and only nullopt removes the key. LireIniCB gives back
    // an empty text in both cases.
    if (valeur)
        ini::ecrireValeur(fichier, kSection, cle, *valeur);
    else
        ini::supprimerCle(fichier, kSection, cle);
}

bool ValeurOuiCB(const QString& valeur) {
    return DrapeauOOuNombre(valeur.trimmed());
}

ReglagesCB LireParamsCB(const EtatRequete& r) {
    ReglagesCB g;
    g.AutoriserForcage = ValeurOuiCB(LireIniCB(r, QStringLiteral("AutoriserForcage")));
    g.PosteCB = numeroCB(LireIniCB(r, QStringLiteral("POSTE")));
    g.OperateurCB = numeroCB(LireIniCB(r, QStringLiteral("OPERATEUR")));
    g.DupTicketCB = ValeurOuiCB(LireIniCB(r, QStringLiteral("DupTicket")));
    const QString imprimer = LireIniCB(r, QStringLiteral("ImprimerTicket")).trimmed();
    // Three states: a missing or blank key gives -1 and leaves the choice to the server's ticket
    // count, "O" gives 1 and "N" gives 0. The blank test must come first, or a missing key would
    // read as "no".
    g.ModeImpressionTicket = imprimer.isEmpty() ? -1 : ValeurOuiCB(imprimer) ? 1 : 0;
    g.ImprimanteTicket = LireIniCB(r, QStringLiteral("Imprimante")).trimmed();
    g.PoliceTicket = LireIniCB(r, QStringLiteral("Police")).trimmed();
    // Clamped before the cast: 70000 becomes 32767, where a plain conversion to 16 bits would give
    // 4464.
    g.TaillePoliceTicket = static_cast<std::int16_t>(std::clamp<std::int64_t>(
        NombreCB(LireIniCB(r, QStringLiteral("TaillePolice"))), INT16_MIN, INT16_MAX));
    // Zero, a negative number or a missing key gives the default, so the polling loops have a
    // positive delay to compare with.
    const std::int64_t delai = NombreCB(LireIniCB(r, QStringLiteral("DelaiServeur")));
    g.DelaiServeur = delai > 0 ? static_cast<std::int32_t>(delai) : kDelaiServeurParDefaut;
    g.DossierTickets = LireIniCB(r, QStringLiteral("DossierTickets")).trimmed();
    if (g.DossierTickets.isEmpty()) g.DossierTickets = r.RepEchange;
    return g;
}

// Fixed widths: service 1, amount 8, "I00000" 6, operator 5, currency 8, 28 in all. A debit of
// 25,00 in euros by operator 1 gives "100002500I0000000001M978978 " with its final blank. The
// amount field is filled for every service, even one that carries no amount.
QByteArray ConstruireRequeteCB(const ModuleCB_Dassault& m, Montant montant, std::int16_t devise) {
    const QString requete = m.CodeServiceCB + FormatEntierZeros(montant * 100, 8) + QStringLiteral("I00000") +
                            FormatEntierZeros(Montant::depuisUnites(m.reglages.OperateurCB), 5) +
                            (devise == 1 ? QStringLiteral("M978978 ") : QStringLiteral("M250250 "));
    return cp1252::encoder(requete);
}

// Reads what AnalyserResultatCB kept after the "M", so it has an answer only once a result is
// decoded. Only the start is compared, which lets blanks or other characters follow the code.
std::optional<std::int32_t> DeviseResultatCB(const ModuleCB_Dassault& m) {
    if (m.MonnaieResultatCB.startsWith(QStringLiteral("978978"))) return 1;
    if (m.MonnaieResultatCB.startsWith(QStringLiteral("250250"))) return 0;
    return std::nullopt;
}

QString LettreDeviseCB(std::int32_t devise) {
    return devise != 0 ? QStringLiteral("E") : QStringLiteral("F");
}

// Codes 5 and 6 end the message loop of LancerTransactionCB, while 7 lets it go on. Code 6 is also
// the one the link sets itself when the delay has run out, so its text covers a silent server too.
QString LibelleRetourRequeteCB(std::int16_t code) {
    switch (code) {
    case 0:
        return QStringLiteral("Requête terminée.");
    case 1:
        return QStringLiteral("Requête acceptée, en cours d'exécution.");
    case 2:
        return QStringLiteral("Requête refusée, requête précédente non terminée.");
    case 3:
        return QStringLiteral("Requête refusée, service inconnu.");
    case 4:
        return QStringLiteral("Requête  refusée, erreur interne.") + kCRLF +
               QStringLiteral("Problème d'installation ou de configuration.");
    case 5:
        return QStringLiteral("Aucune requête en cours pour ce poste.");
    case 6:
        return QStringLiteral("Serveur monétique arrêté.");
    case 7:
        return QStringLiteral("Pas de message disponible.");
    case -1:
        return QStringLiteral("Echec de la fonction demandée");
    default:
        return QStringLiteral("Erreur N° ") + QString::number(code);
    }
}

QString LibelleTypeCarte(std::int16_t code) {
    static const std::array<const char*, 7> libelles = {"Carte bancaire MPE-V4",
                                                        "Carte bancaire MPE-V5",
                                                        "Carte CETELEM",
                                                        "Carte COFINOGA",
                                                        "Carte American Express",
                                                        "Carte DINERS CLUB",
                                                        "Carte spécifique (EDEL, ACCORD, ..)"};
    if (code >= 1 && code <= 7) return QString::fromUtf8(libelles.at(static_cast<std::size_t>(code - 1)));
    return QStringLiteral("Carte");
}

// Positions count from 0: status at 2, card type at 4, amount from 5 to 12, card number from 13,
// then the last nine characters with the authorisation (8) and the ticket count (1). "1 0
// 100002500" reads as status 0, type 1 and 25,00. The fields are cleared first, so an early return
// leaves nothing of the previous run.
QString AnalyserResultatCB(ModuleCB_Dassault& m, const QString& resultat) {
    m.MonnaieResultatCB.clear();
    m.NumeroAutorisationCB.clear();
    m.NumeroCarteCB.clear();
    m.NombreTicketsCB = 1;
    m.TypeCarteCB = -1;
    m.StatutCB = -1;
    m.TexteResultatMasqueCB.clear();
    m.MontantResultatCB = Montant();

    // A result the protocol cannot give is no outcome: a status that is no
    // digit, an amount that is no eight digits, or a size no result has
    // would otherwise read as an operation done.
    const auto incompris = [&m] {
        // The status may already hold a digit when the amount proves unreadable. Back at -1, the
        // caller neither counts the operation as done nor prints a ticket.
        m.StatutCB = -1;
        m.TexteResultatMasqueCB = kResultatIncomprisCB;
        return m.TexteResultatMasqueCB;
    };
    if (resultat.size() > kTailleMaxResultat) return incompris();

    QString principale = resultat;
    // The currency part goes first, then what follows an "I", so an "I" inside the currency part
    // is not taken for the separator. Both searches start at 2 to pass over the two leading
    // characters.
    if (const qsizetype iM = principale.indexOf(u'M', 2); iM >= 0) {
        m.MonnaieResultatCB = principale.mid(iM + 1);
        principale.truncate(iM);
    }
    if (const qsizetype iI = principale.indexOf(u'I', 2); iI >= 0) principale.truncate(iI);
    // Position 2 must exist for the status to be read. A shorter result keeps the status at -1.
    if (principale.size() < 3) {
        m.TexteResultatMasqueCB = QStringLiteral("Erreur, opération non effectuée");
        return m.TexteResultatMasqueCB;
    }
    if (!chiffreAscii(principale.at(2))) return incompris();
    m.StatutCB = chiffreA(principale, 2);
    if (principale.size() >= 5) m.TypeCarteCB = chiffreA(principale, 4);
    const bool montantPorte = avecMontant(m.CodeServiceCB);
    // The amount is required only for an operation done: a refusal (3 and above) may come without
    // one. For a debit or credit done, anything but eight digits makes the whole result unreadable
    // rather than an amount of 0.
    if (m.StatutCB <= 2 && montantPorte) {
        const QString chiffres = principale.mid(5, 8);
        if (chiffres.size() != 8 || !std::all_of(chiffres.cbegin(), chiffres.cend(), chiffreAscii))
            return incompris();
        m.MontantResultatCB = Montant::depuisCentimes(chiffres.toLongLong());
    } else if (m.StatutCB <= 2 && m.CodeServiceCB == u"3") {
        // The cancel's result names the amount of the transaction it
        // cancelled, for its record; a result without one leaves 0.
        const QString chiffres = principale.mid(5, 8);
        if (chiffres.size() == 8 && std::all_of(chiffres.cbegin(), chiffres.cend(), chiffreAscii))
            m.MontantResultatCB = Montant::depuisCentimes(chiffres.toLongLong());
    }

    QString texte;
    QString masque;
    bool detaille = false;
    if (m.StatutCB <= 2) {
        const std::optional<std::int32_t> devise = DeviseResultatCB(m);
        const QString lettre = devise ? LettreDeviseCB(*devise) : QString();
        const QString s = m.CodeServiceCB;
        if (montantPorte) {
            const Montant montant = m.MontantResultatCB;
            texte = (s == u"2" ? QStringLiteral("Crédit de ") : QStringLiteral("Débit de ")) +
                    FormatMontant2(montant) + u' ' + lettre + u' ';
            if (s == u"8") texte.prepend(QStringLiteral("(Mode dégradé) "));
            detaille = true;
        } else if (s == u"3") {
            texte = QStringLiteral("Annulation de la dernière transaction ");
        } else if (s == u"4") {
            texte = QStringLiteral("Duplicata du dernier ticket ");
        } else if (s == u"5" || s == u"6" || s == u"7" || s == u"C" || s == u"D") {
            texte = QStringLiteral("Récaptitulatif des transactions ");
        }
        masque = texte;
        // The tail takes nine characters and the card number needs at least one, so the main part
        // must have 23 or more. With fewer, the outcome stands without card details and the ticket
        // count stays at 1.
        if (detaille && principale.mid(13).size() > 9) {
            const QString fin = principale.right(9);
            m.NumeroAutorisationCB = fin.left(8).trimmed();
            if (!m.NumeroAutorisationCB.isEmpty()) {
                texte += QStringLiteral("Autorisation N°") + m.NumeroAutorisationCB;
                masque += QStringLiteral("Autorisation N°") + m.NumeroAutorisationCB;
            }
            m.NombreTicketsCB = chiffreA(fin, 8);
            m.NumeroCarteCB = principale.mid(13, principale.size() - 13 - 9).trimmed();
            texte += u' ' + LibelleTypeCarte(m.TypeCarteCB);
            masque += u' ' + LibelleTypeCarte(m.TypeCarteCB);
            if (!m.NumeroCarteCB.isEmpty()) {
                // Its first six characters are never shown.
                texte += QStringLiteral(" N°......") + m.NumeroCarteCB.mid(6);
                // The two texts part here. For a 16-digit number, the window's text shows six dots
                // and the last ten digits, the masked one twelve dots and the last four.
                masque += QStringLiteral(" N°......") + quatreDerniers(m.NumeroCarteCB.mid(6));
            }
        }
        texte += kCRLF;
        masque += kCRLF;
    }
    // For operations done: the description built above comes before the outcome, in both forms.
    // The refusals use the other helper, whose text names no card and is the same in both.
    const auto issue = [&](const QString& suite) {
        m.TexteResultatMasqueCB = masque + suite;
        return texte + suite;
    };
    const auto seul = [&](const QString& t) {
        m.TexteResultatMasqueCB = t;
        return t;
    };
    switch (m.StatutCB) {
    case 0:
        return issue(detaille ? QStringLiteral("Opération effectuée sans appel centre autorisation")
                              : QStringLiteral("Opération effectuée"));
    case 1:
        return issue(QStringLiteral("Opération effectuée après appel centre autorisation"));
    case 2:
        return issue(QStringLiteral("Opération effectuée après forçage autorisation"));
    case 3:
        return seul(QStringLiteral("Opération refusée, aucun stockage"));
    case 4:
        return seul(QStringLiteral("Opération refusée (stockage transaction d'alerte)"));
    case 5:
        return seul(QStringLiteral("Opération interdite (stockage transaction d'alerte)"));
    case 6:
        return seul(QStringLiteral("Opération abandonnée"));
    // Reached by the digits 7 to 9, which have no text of their own.
    default:
        return seul(QStringLiteral("Opération non effectuée"));
    }
}

QString MessageEtatCB(const ModuleCB_Dassault& m, bool masque) {
    const QString& texte = masque ? m.TexteResultatMasqueCB : m.TexteResultatCB;
    // The warning icon stands from the start of a run until an operation is done, so a failure or
    // refusal is preceded by the step it happened in: "Résultat de la transaction : Opération
    // abandonnée".
    if (m.IconeEtatCB == kIconeAvertissement) return m.EtapeTransaction + QStringLiteral(" : ") + texte;
    return texte;
}

QString DefinirRepertoireCB(ModuleCB_Dassault& m, const QString& repertoire) {
    // The check comes first: when the library cannot be used, its reason is returned and no
    // directory is handed over.
    const QString erreur = m.bibliotheque.verifier();
    if (!erreur.isEmpty()) return erreur;
    m.bibliotheque.definirRepertoire(QFile::encodeName(repertoire));
    return {};
}

bool EnvoyerToucheCB(ModuleCB_Dassault& m, const QString& touche) {
    if (!m.ToucheAttendue) return false;
    // Cleared before sending, so one wait takes one key: a second click returns false until the
    // server asks again, even if it did not take the first.
    m.ToucheAttendue = false;
    const bool prise = m.bibliotheque.envoyerMessage(m.reglages.PosteCB, QByteArrayLiteral("K"),
                                                     cp1252::encoder(touche)) == 0;
    return prise;
}

namespace {

// The ticket the server made for the run, printed as the settings and the
// ticket count say.
void imprimerTicketDuServeur(ModuleCB_Dassault& m) {
    // A path is bytes of the file system, not text of the code page.
    const QString donne = QFile::decodeName(m.TamponTypeCB.left(m.TamponTypeCB.indexOf('\0'))).trimmed();
    if (donne.isEmpty()) return;
    ReglagesCB& g = m.reglages;
    // The server names the file: only its own ticket folder is read, never
    // another file of the workstation.
    const std::optional<QString> ticket = TicketDansDossierCB(donne, g.DossierTickets);
    if (!ticket) return;
    const QString& chemin = *ticket;
    bool imprimer = true;
    // The server's count decides first: 2 or more asks for a duplicate. For debits, mode 0 then
    // cancels the printing, mode 1 replaces the count by the DupTicket setting and -1 keeps the
    // count. Other services ignore the mode.
    bool duplicata = m.NombreTicketsCB > 1;
    if (estDebit(m.CodeServiceCB)) {
        if (g.ModeImpressionTicket == 0) imprimer = false;
        if (g.ModeImpressionTicket == 1) duplicata = g.DupTicketCB;
    }
    if (imprimer)
        ImprimerTicketCB(m.ImprimanteCourante, chemin, duplicata, g.ImprimanteTicket, g.PoliceTicket,
                         g.TaillePoliceTicket);
}

} // namespace

std::int16_t LancerTransactionCB(ModuleCB_Dassault& m, const EtatRequete& requete, Montant montant,
                                 std::int16_t devise, const QString& service,
                                 const FenetreLiaisonCB& fenetre) {
    m.ToucheAttendue = false;
    m.CodeServiceCB = service.size() == 1 ? service : QStringLiteral("1");
    m.reglages = LireParamsCB(requete);
    m.StatutCB = -1;
    m.CodeRequeteCB = 0;
    m.TexteResultatCB.clear();
    m.TexteResultatMasqueCB.clear();
    // Set before anything can fail, so each early return already has the warning icon, a step and
    // a status of -1. Only a status from 0 to 2 changes the icon, further down.
    m.IconeEtatCB = kIconeAvertissement;
    m.EtapeTransaction = QStringLiteral("Lancement de la transaction");
    // Ends the run on a library code. A null step keeps the current one, and the returned status
    // is still -1 because no result has been decoded.
    const auto echec = [&m](const char* etape, std::int16_t code) {
        if (etape) m.EtapeTransaction = QString::fromUtf8(etape);
        m.TexteResultatCB = LibelleRetourRequeteCB(code);
        m.TexteResultatMasqueCB = m.TexteResultatCB;
        return m.StatutCB;
    };

    // The request keeps eight digits of cents: any other amount would be
    // debited as another one.
    const bool montantPorte = avecMontant(m.CodeServiceCB);
    if (montantPorte && !MontantTransmissibleCB(montant)) {
        m.TexteResultatCB = TexteMontantNonTransmissibleCB(montant, devise);
        m.TexteResultatMasqueCB = m.TexteResultatCB;
        return m.StatutCB;
    }
    const QByteArray chaine = ConstruireRequeteCB(m, montant, devise);
    terminaux::LiaisonServeurMonetique& wim = m.bibliotheque;
    const std::int32_t poste = m.reglages.PosteCB;
    if (m.reglages.AutoriserForcage) wim.activerForcage(1);
    std::int16_t code = wim.envoyerRequete(poste, kConstanteWim, chaine);
    // Kept apart from the status: with a status of -1, it still tells a request the server
    // accepted (1) from one that was not sent (0) or was refused.
    m.CodeRequeteCB = code;
    if (code != 1) return echec(nullptr, code);

    // The delay bounds the whole operation, messages and result: a server
    // that keeps talking, or says nothing, ends it as a stopped one.
    const qint64 delai = static_cast<qint64>(m.reglages.DelaiServeur) * 1000;
    QElapsedTimer duree;
    duree.start();
    QString genre;
    do {
        QThread::msleep(kPeriodeMs);
        remplir(m.TamponTypeCB, terminaux::kTailleTamponType);
        remplir(m.TamponTexteCB, terminaux::kTailleTamponTexte);
        // The window handles its input before the next message is read, so a click made since the
        // last poll can answer the "K" already received. The flag lasts until a key is sent or an
        // "A" message arrives.
        const bool attendue = m.ToucheAttendue;
        if (fenetre.TraiterSaisies) fenetre.TraiterSaisies(attendue);
        code = wim.lireMessage(poste, m.TamponTypeCB, m.TamponTexteCB);
        genre = texteTampon(m.TamponTypeCB);
        if (code == 0 || code == 1 || code < 0) {
            if (genre == u"A") {
                m.ToucheAttendue = false;
                if (fenetre.AfficheMessage) fenetre.AfficheMessage(texteTampon(m.TamponTexteCB));
            } else if (genre == u"K") {
                m.ToucheAttendue = true;
            }
        }
        // An end message or a final code that arrives after the delay still counts. The delay
        // replaces the code only when the loop would otherwise go on.
        if (genre != u"E" && code != 5 && code != 6 && duree.elapsed() > delai) code = 6;
    } while (genre != u"E" && code != 5 && code != 6);
    m.ToucheAttendue = false;

    // Only an end message read with code 0 leads to a result. The same timer keeps running: if
    // messages took 100 of 120 seconds, 20 remain here.
    if (code == 0) {
        do {
            QThread::msleep(kPeriodeMs);
            // The buffers change roles: the text buffer receives the result string, and the type
            // buffer what imprimerTicketDuServeur reads as the ticket's path. Nothing may refill
            // them before the printing.
            code = wim.lireResultat(poste, kConstanteWim, m.TamponTexteCB, m.TamponTypeCB);
            if (code == 1 && duree.elapsed() > delai) code = 6;
        } while (code == 1);
    }
    if (code != 0) return echec("Exécution de la transaction", code);

    m.EtapeTransaction = QStringLiteral("Résultat de la transaction");
    m.TexteResultatCB = AnalyserResultatCB(m, texteTampon(m.TamponTexteCB));
    if (fenetre.ResultatRecu) fenetre.ResultatRecu();
    // Only an operation done has a ticket to print: a result without status
    // is no operation.
    if (m.StatutCB >= 0 && m.StatutCB <= 2) {
        m.IconeEtatCB = kIconeInformation;
        imprimerTicketDuServeur(m);
    }
    return m.StatutCB;
}
