/*
 * Writes a configuration report as a pair of text files after the user confirms.
 * CreerFichiersConfiguration picks the first free letter of the day, then calls Ecriture_MIF and
 * Ecriture_TXT, which build the whole text in memory before handing it to EcrireFichier. The two
 * texts have different sources: TexteMIF works from the window's state, TexteTXT from the
 * configuration stored with the card data. The small helpers at the top each produce one nested
 * block of the MIF, and their tab counts depend on one another.
 */
#include "cards/RapportConfiguration.h"

#include "cards/DonneesCartes.h"
#include "cards/LectureConfiguration.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"

#include <initializer_list>

namespace {

const QString kFin = QStringLiteral("\r\n");

QString Tabs(int n) {
    return QString(n, u'\t');
}

QString Cite(const QString& t) {
    return u'"' + t + u'"';
}

// One attribute of a MIF group. An empty valeur means that no Value line is written, as for the
// groups whose values come from a table.
struct Attribut {
    int id;
    QString nom, description, type, valeur;
};

// The result is placed right after "Type = ", which is indented by four tabs: hence five tabs for
// the items and four for the end mark. It carries no final line end because TexteAttribut adds it.
QString Enumeration(std::initializer_list<std::pair<int, QString>> items) {
    QString t = QStringLiteral("Start Enum") + kFin;
    for (const auto& [n, libelle] : items)
        t += Tabs(5) + QString::number(n) + QStringLiteral(" - ") + Cite(libelle) + kFin;
    return t + Tabs(4) + QStringLiteral("End Enum");
}

QString TexteAttribut(const Attribut& a) {
    QString t = Tabs(3) + QStringLiteral("Start Attribute") + kFin;
    t += Tabs(4) + QStringLiteral("Name = ") + Cite(a.nom) + kFin;
    t += Tabs(4) + QStringLiteral("ID = ") + QString::number(a.id) + kFin;
    t += Tabs(4) + QStringLiteral("Description = ") + Cite(a.description) + kFin;
    t += Tabs(4) + QStringLiteral("Type = ") + a.type + kFin;
    // Types starting with "Int" have their value written bare, the others in quotes. So
    // "Integer(6)" gives Value = 84, while an enumeration, whose type text starts with "Start
    // Enum", gives Value = "7".
    if (!a.valeur.isEmpty())
        t += Tabs(4) + QStringLiteral("Value = ") +
             (a.type.startsWith(QStringLiteral("Int")) ? a.valeur : Cite(a.valeur)) + kFin;
    return t + Tabs(3) + QStringLiteral("End Attribute") + kFin;
}

// `identifiant` is "ID = n" or "Key = k".
QString TexteGroupe(const QString& nom, const QString& identifiant, const QString& classe,
                    const QString& description, std::initializer_list<Attribut> attributs) {
    // In TexteMIF, the groups given an "ID" carry their own values, while those given a "Key" only
    // describe columns, filled by the table of the same class that follows them.
    QString t = Tabs(2) + QStringLiteral("Start Group") + kFin;
    t += Tabs(3) + QStringLiteral("Name = ") + Cite(nom) + kFin;
    t += Tabs(3) + identifiant + kFin;
    t += Tabs(3) + QStringLiteral("Class = ") + Cite(classe) + kFin;
    t += Tabs(3) + QStringLiteral("Description = ") + Cite(description) + kFin;
    for (const Attribut& a : attributs)
        t += TexteAttribut(a);
    return t + Tabs(2) + QStringLiteral("End Group") + kFin;
}

// Only the first row is indented here; the text received must bring the tabs of the following
// rows. Rows joined by Lignes already end with CR LF, so a blank line then precedes "End Table".
QString TexteTable(const QString& nom, int id, const QString& classe, const QString& lignes) {
    QString t = Tabs(2) + QStringLiteral("Start Table") + kFin;
    t += Tabs(3) + QStringLiteral("Name = ") + Cite(nom) + kFin;
    t += Tabs(3) + QStringLiteral("ID = ") + QString::number(id) + kFin;
    t += Tabs(3) + QStringLiteral("Class = ") + Cite(classe) + kFin;
    t += Tabs(3) + lignes + kFin;
    return t + Tabs(2) + QStringLiteral("End Table") + kFin;
}

// Rows each ended by CR LF, the following ones after 3 tabs.
QString Lignes(const QStringList& lignes) {
    // The first row gets no tabs because TexteTable writes them. No rows gives an empty text, and
    // the table is then written with a line of tabs alone.
    QString t;
    for (qsizetype i = 0; i < lignes.size(); ++i)
        t += (i ? Tabs(3) : QString()) + lignes[i] + kFin;
    return t;
}

} // namespace

// For 5 February 2024, the 36th day of the year, this gives "SV24036". The padding keeps the names
// at one length before the letter is added.
QString BaseNomRapport(const QDate& date) {
    return QStringLiteral("SV") + date.toString(QStringLiteral("yy")) +
           QStringLiteral("%1").arg(date.dayOfYear(), 3, 10, QLatin1Char('0'));
}

// Builds the text without touching the clock or the disk: the time and the approval number are
// passed in. Groups and tables are tied by their class text, and the order of the attributes in a
// group is the order of the columns in its table rows, so both must change together.
QString TexteMIF(const EtatConfiguration& etat, const QDateTime& maintenant, const QString& noAgrement) {
    QString t = QStringLiteral("Start Component") + kFin;
    t += Tabs(1) + QStringLiteral("Name = ") + Cite(QStringLiteral("MIF SESAM VORARA")) + kFin;
    t += Tabs(1) + QStringLiteral("Description = ") + Cite(QStringLiteral("Configuration SESAM VORARA")) +
         kFin;

    // TypeOS is written below with the fixed value 7, which is the Win 32 entry of this list;
    // renumbering the items would change what that value says.
    const QString e1 = Enumeration({{0, QStringLiteral("Autre")},
                                    {1, QStringLiteral("Dos à partir de la version 3.3")},
                                    {2, QStringLiteral("MAC OS version 7 pour MAC 68000 et Power PC")},
                                    {3, QStringLiteral("OS/2 de la version 2 à Warp 4")},
                                    {4, QStringLiteral("SCO version 5 et Compatibles")},
                                    {5, QStringLiteral("AiX version 4 et Compatibles")},
                                    {6, QStringLiteral("Win 16 : Windows 3.1 3.11 et  W.F.W")},
                                    {7, QStringLiteral("Win 32 : Windows 95 NT 3.5  NT 4.0")},
                                    {8, QStringLiteral("PROLOGUE TwinServeur")}});
    // These numbers are the first column of the library table below, where row 1 carries the SSV
    // version, row 2 the GALSS version and row 3 the PSS version.
    const QString e2 =
        Enumeration({{1, QStringLiteral("SSV")}, {2, QStringLiteral("GALSS")}, {3, QStringLiteral("PSS")}});

    // The creation time is written as year, month, day, hour and minute, twelve digits that fill
    // the declared String(12).
    t += TexteGroupe(
        QStringLiteral("Entete MIF"), QStringLiteral("ID = 1"),
        QStringLiteral("MIF SESAM-Vorara|Entete MIF|1000"),
        QStringLiteral("Attributs techniques fichier MIF"),
        {{1, QStringLiteral("VersionMIF"), QStringLiteral("Version de la MIF"), QStringLiteral("String(4)"),
          QStringLiteral("2.0")},
         {2, QStringLiteral("DateHeureMIF"), QStringLiteral("Date et Heure de la creation de la MIF"),
          QStringLiteral("String(12)"), maintenant.toString(QStringLiteral("yyyyMMddHHmm"))},
         {3, QStringLiteral("IdEmetteurMIF"), QStringLiteral("Identifiant Emetteur du fichier"),
          QStringLiteral("Integer(6)"), QStringLiteral("84")},
         {4, QStringLiteral("IdProprietaire"), QStringLiteral("Identifiant Proprietaire du fichier"),
          QStringLiteral("String(20)"), QStringLiteral("1234567890122")},
         {5, QStringLiteral("TypeOS"), QStringLiteral("Code Systeme Exploitation du PdT"), e1,
          QStringLiteral("7")}});
    // With an empty approval number the attribute is still described, but its Value line is left
    // out.
    t += TexteGroupe(
        QStringLiteral("Progiciel de Sante"), QStringLiteral("ID = 2"),
        QStringLiteral("MIF SESAM-Vorara|Progiciel de Sante|2000"),
        QStringLiteral("Attributs identifant Progiciel de Sante utilisant les modules SSV"),
        {{1, QStringLiteral("AgrementProgiciel"), QStringLiteral("No Agrement Progiciel implante sur PdT"),
          QStringLiteral("String(12)"), noAgrement}});
    // Shared by the group and its table: the two texts must be identical for the rows to belong to
    // this description.
    const QString classeBiblio = QStringLiteral("Progiciel de Sante|Bibliotheque SV|2100");
    t += TexteGroupe(
        QStringLiteral("Bibliotheque SV"), QStringLiteral("Key = 1"), classeBiblio,
        QStringLiteral("Attributs Bibliotheque SSV"),
        {{1, QStringLiteral("NomModuleSV"), QStringLiteral("Nom du Module bibliotheque SV"), e2, {}},
         {2,
          QStringLiteral("VersionModuleSV"),
          QStringLiteral("Version du Module bibliotheque SV"),
          QStringLiteral("String(5)"),
          {}}});
    // These rows are joined by hand, so the second and third bring their own three tabs, and the
    // last has no line end since TexteTable adds one.
    t += TexteTable(QStringLiteral("Table Bibliotheque SV"), 3, classeBiblio,
                    QStringLiteral("{1,") + Cite(etat.VersionSSV) + u'}' + kFin + Tabs(3) +
                        QStringLiteral("{2,") + Cite(etat.VersionGALSS) + u'}' + kFin + Tabs(3) +
                        QStringLiteral("{3,") + Cite(etat.VersionPSS) + u'}');

    // The key names attributes 1 and 3, the maker and the serial number, so those two columns
    // identify a row together.
    const QString classeLecteur = QStringLiteral("Progiciel de Sante|Lecteur Physique|2200");
    t += TexteGroupe(QStringLiteral("Lecteur Physique"), QStringLiteral("Key = 1, 3"), classeLecteur,
                     QStringLiteral("Attributs d'un Lecteur"),
                     {{1,
                       QStringLiteral("Constructeur"),
                       QStringLiteral("Constructeur du lecteur physique"),
                       QStringLiteral("String(15)"),
                       {}},
                      {2,
                       QStringLiteral("TypeLecteur"),
                       QStringLiteral("Libelle du type de lecteur physique"),
                       QStringLiteral("String(30)"),
                       {}},
                      {3,
                       QStringLiteral("NoSerieLecteur"),
                       QStringLiteral("No de serie du lecteur physique"),
                       QStringLiteral("String(20)"),
                       {}},
                      {4,
                       QStringLiteral("NoLecteur"),
                       QStringLiteral("No ordre identifiant le lecteur physique au sein du PdT"),
                       QStringLiteral("Interger(2)"),
                       {}},
                      {5,
                       QStringLiteral("OsLecteur"),
                       QStringLiteral("OS du lecteur physique"),
                       QStringLiteral("Interger(2)"),
                       {}}});
    QStringList lecteurs;
    // One row for each page, in the order of the five attributes. The serial number gets an "N" in
    // front inside its quotes, and the order number is the page index plus one, so the first page
    // is reader 1. Champ4 is written without quotes, as its column is declared numeric.
    for (qsizetype i = 0; i < etat.pages.size(); ++i) {
        const PageLecteur& p = etat.pages[i];
        lecteurs << u'{' + Cite(p.Champ1) + u',' + Cite(p.Champ2) + QStringLiteral(",\"N") + p.Champ3 +
                        QStringLiteral("\",") + QString::number(i + 1) + u',' + p.Champ4 + u'}';
    }
    t += TexteTable(QStringLiteral("Table Lecteur Physique"), 4, classeLecteur, Lignes(lecteurs));

    const QString classeLogiciel = QStringLiteral("Lecteur Physique|Logiciel Lecteur|2210");
    t += TexteGroupe(QStringLiteral("Logiciel Lecteur"), QStringLiteral("Key = 1, 2"), classeLogiciel,
                     QStringLiteral("Attributs d'identification d'un logiciel SV implante dans le lecteur"),
                     {{1,
                       QStringLiteral("NoLecteurLog"),
                       QStringLiteral("No Ordre Lecteur au sein du PdT"),
                       QStringLiteral("Integer(2)"),
                       {}},
                      {2,
                       QStringLiteral("NomLogicielLecteur"),
                       QStringLiteral("Nom du logiciel implante dans le Lecteur physique"),
                       QStringLiteral("String(30)"),
                       {}},
                      {3,
                       QStringLiteral("VersionLogicielLecteur"),
                       QStringLiteral("Version du logiciel implante dans le Lecteur physique"),
                       QStringLiteral("String(5)"),
                       {}}});
    // Software entries are read from index 1 up to the number retained, and the version goes
    // through VersionAffichee instead of being copied as stored. With none retained the table is
    // still written, without rows.
    QStringList logiciels;
    for (int k = 1; k <= etat.NbLogicielsRetenus; ++k)
        logiciels << u'{' + QString::number(k) + u',' + Cite(etat.NomLogiciel[k]) + u',' +
                         Cite(VersionAffichee(etat.VersionLogiciel[k])) + u'}';
    t += TexteTable(QStringLiteral("Logiciel Lecteur"), 5, classeLogiciel, Lignes(logiciels));

    return t + QStringLiteral("End Component") + kFin;
}

// Each section ends with an empty line, made by a second line end. Values are decoded from the
// stored bytes, and several keys do not follow the order of the fields, so the field indexes must
// not be taken for line positions.
QString TexteTXT(const ConfigurationSSV& c) {
    auto t_ = [](const QByteArray& champ) { return TexteConfiguration(champ); };
    QString t = QStringLiteral("[Configuration SSV - GROUPE 60]") + kFin;
    t += QStringLiteral("Version SSV=") + t_(c.Entete.Champ[1]) + kFin;
    t += QStringLiteral("Version GALSS=") + t_(c.Entete.Champ[2]) + kFin;
    t += QStringLiteral("Version PSS=") + t_(c.Entete.Champ[3]) + kFin + kFin;

    t += QStringLiteral("[Configuration SSV - GROUPE 61]") + kFin;
    t += QStringLiteral("Constructeur LecteurCarte=") + t_(c.Lecteur.Champ[1]) + kFin;
    t += QStringLiteral("Type de Lecteur =") + t_(c.Lecteur.Champ[2]) + kFin;
    t += QStringLiteral("No Serie Lecteur =") + t_(c.Lecteur.Champ[3]) + kFin;
    t += QStringLiteral("Systeme Exploitation=") + t_(c.Lecteur.Champ[4]) + kFin;
    t += QStringLiteral("Nombre de Logiciel Lecteur=") + t_(c.Lecteur.Champ[5]) + kFin;
    // The stored count only decides whether the list is written; the loop then goes through the
    // twelve cells and skips the blank ones.
    if (CompteConfiguration(c.Lecteur.Champ[5]) > 0) {
        // Ordered for p % 4, so the checksum comes first although it is the fourth cell of each
        // software. Cells 1 to 4 give name, version, date and checksum; cell 5 gives remainder 1
        // and starts the second software with its name.
        static const QString cles[] = {QStringLiteral("Checksum Logiciel ="),
                                       QStringLiteral("Nom Logiciel ="), QStringLiteral("Version Logiciel ="),
                                       QStringLiteral("Date Logiciel =")};
        for (int p = 1; p <= 12; ++p) {
            const QString v = t_(c.LogicielsLecteur[static_cast<std::size_t>(p)]);
            if (!v.trimmed().isEmpty()) t += cles[p % 4] + v + kFin;
        }
    }
    t += kFin;

    t += QStringLiteral("[Configuration SSV - GROUPE 62]") + kFin;
    t += QStringLiteral("Version Dll SSV=") + t_(c.Composants.Champ[1]) + kFin;
    // The version is taken from field 3 and the label from field 2, so these two lines are in the
    // reverse order of the fields.
    t += QStringLiteral("No Version Tables Externes=") + t_(c.Composants.Champ[3]) + kFin;
    t += QStringLiteral("Libelle Tables Externes=") + t_(c.Composants.Champ[2]) + kFin;
    t += QStringLiteral("Nombre Fichiers Table Organime Destinataires=") + t_(c.Composants.Champ[4]) + kFin;
    // The record keeps 99 entries: a count beyond writes those it has.
    const int nTables = std::min<int>(CompteConfiguration(c.Composants.Champ[4]),
                                      static_cast<int>(c.TablesDestinataires.size()) - 1);
    // Entry 0 is not used, hence the size less one in the limit: a count of 120 writes 99 lines,
    // and a count of 0 writes none.
    for (int i = 1; i <= nTables; ++i)
        t += QStringLiteral("Regime + Version (") + QString::number(i) + QStringLiteral(") =") +
             t_(c.TablesDestinataires[static_cast<std::size_t>(i)]) + kFin;
    t += kFin;

    t += QStringLiteral("[Configuration SSV - GROUPE 63]") + kFin;
    // The fields are taken in the order 1, 4, 2, 3: the information version comes before those of
    // the server and the client.
    t += QStringLiteral("Version GALSS (Groupe 63)=") + t_(c.GALSS.Champ[1]) + kFin;
    t += QStringLiteral("Version GALSS Informations=") + t_(c.GALSS.Champ[4]) + kFin;
    t += QStringLiteral("Version GALSS Serveur=") + t_(c.GALSS.Champ[2]) + kFin;
    t += QStringLiteral("Version GALSS Client=") + t_(c.GALSS.Champ[3]) + kFin;
    return t + kFin;
}

// The time written in the report is read here, at the moment of writing, apart from the date used
// for the file name.
bool Ecriture_MIF(ServicesLecteur& s, const EtatConfiguration& etat, const QString& chemin) {
    const ContexteExecution& ctx = s.contexte();
    return EcrireFichier(chemin, TexteMIF(etat, ctx.horloge.maintenant(), ctx.requete.NoAgrementLogiciel));
}

// The window's state is not used; the parameter keeps the same call form as Ecriture_MIF.
bool Ecriture_TXT(ServicesLecteur& s, const EtatConfiguration&, const QString& chemin) {
    return EcrireFichier(chemin, TexteTXT(Cartes(s.contexte()).ConfigurationSSV));
}

void CreerFichiersConfiguration(ServicesLecteur& s, const EtatConfiguration& etat) {
    ContexteExecution& ctx = s.contexte();
    // Any answer other than OK, closing the box included, leaves without writing.
    if (ctx.ihm().message({QStringLiteral("Confirmez vous la création du fichier de configuration? "),
                           QStringLiteral(" Confirmation"), dialogues::Icone::Question,
                           dialogues::Boutons::OKAnnuler, 0}) != dialogues::Reponse::OK)
        return;
    // The names are appended directly to this directory, so it has to end with its separator
    // already.
    const QString rep = ctx.requete.RepEchange;
    // Taken once before the loop, so the letters tried all belong to the same day even if midnight
    // passes.
    const QString base = BaseNomRapport(ctx.horloge.aujourdhui());
    // The first free letter is taken, gaps included: with A and C used, B is next. Once a free
    // letter is found the function returns, whether the pair was written or not, so one call makes
    // at most one pair.
    for (char lettre = 'A'; lettre <= 'Y'; ++lettre) {
        const QString nom = base + QLatin1Char(lettre);
        // Only the .MIF tells a letter used, found whatever the case of its name.
        if (!TrouverFichierSansCasse(rep, nom + QStringLiteral(".MIF")).isEmpty()) continue;
        const QString mif = rep + nom + QStringLiteral(".MIF");
        const QString txt = rep + nom + QStringLiteral(".TXT");
        // The order matters: when the MIF fails the TXT is not tried, and when the TXT fails the
        // MIF written just before has to be removed, since it alone would mark the letter as used.
        const bool ecrits = Ecriture_MIF(s, etat, mif) && Ecriture_TXT(s, etat, txt);
        if (!ecrits) {
            // No lone half of a pair: the letter stays free for the next try.
            SupprimerFichier(mif);
            s.ecrireTrace(QStringLiteral("Ecriture impossible du fichier de configuration ") + nom);
            ctx.ihm().information(
                QStringLiteral("Le fichier de configuration %1 n'a pas pu être écrit dans le dossier %2.")
                    .arg(nom, rep),
                QStringLiteral(" Attention"), dialogues::Icone::Critique);
            return;
        }
        ctx.ihm().information(QStringLiteral("Création du fichier de configuration terminée "),
                              QStringLiteral(" Information"));
        return;
    }
    // Reached only when the 25 letters of the day are all used; nothing has been written in that
    // case.
    ctx.ihm().information(
        QStringLiteral("Il faut épurer les fichiers de configuration existants à cette date "),
        QStringLiteral(" Attention"));
}
