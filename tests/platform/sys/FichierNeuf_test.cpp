// The one way the program makes a file, against what whoever may write the
// folder plants at the name: nothing outside the folder is ever written,
// and a name the program keeps for itself refuses a link.
#include "platform/sys/FichierNeuf.h"
#include "platform/sys/InfosSysteme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kVictime = "fichier du praticien\n";
const QByteArray kNouveau = "contenu nouveau\r\n";

enum class Plante {
    Rien,
    LienVersVictime,
    LienPendant,
    Tube,
    Dossier,
    FichierOuvert,
    FichierProtege,
    FichierDAutrui
};

struct Cas {
    const char* quoi;
    Plante plante;
    fichiers::SiLien lien;
    fichiers::Issue attendue;
};

mode_t modeDe(const QString& chemin) {
    struct stat st {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(FichierNeuf, CeQuiEstPlanteAuNomNEstJamaisEcritAuTravers) {
    using fichiers::Issue;
    using fichiers::SiLien;
    const Cas cas[] = {
        {"rien", Plante::Rien, SiLien::Refuse, Issue::Faite},
        {"lien remplace", Plante::LienVersVictime, SiLien::Remplace, Issue::Faite},
        {"lien refuse", Plante::LienVersVictime, SiLien::Refuse, Issue::NomRefuse},
        {"lien pendant remplace", Plante::LienPendant, SiLien::Remplace, Issue::Faite},
        {"lien pendant refuse", Plante::LienPendant, SiLien::Refuse, Issue::NomRefuse},
        {"tube", Plante::Tube, SiLien::Remplace, Issue::NomRefuse},
        {"dossier", Plante::Dossier, SiLien::Remplace, Issue::NomRefuse},
        // A file of this user open to all: replaced, and no longer open to all.
        {"fichier 0666", Plante::FichierOuvert, SiLien::Refuse, Issue::Faite},
        {"fichier en lecture seule", Plante::FichierProtege, SiLien::Remplace, Issue::NomRefuse},
        // Another user's 0666 file (when the test may make one): it lends
        // the new file nothing of its mode.
        {"fichier 0666 d'un autre", Plante::FichierDAutrui, SiLien::Remplace, Issue::Faite},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        if (k.plante == Plante::FichierDAutrui && ::geteuid() != 0) continue;
        QTemporaryDir dossier, dehors;
        const QString victime = dehors.filePath(QStringLiteral("victime"));
        {
            QFile v(victime);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write(kVictime);
        }
        const QString nom = dossier.filePath(QStringLiteral("B_SFC.FAC"));
        const QByteArray c = QFile::encodeName(nom);
        switch (k.plante) {
        case Plante::Rien:
            break;
        case Plante::LienVersVictime:
            ASSERT_TRUE(QFile::link(victime, nom));
            break;
        case Plante::LienPendant:
            ASSERT_TRUE(QFile::link(dehors.filePath(QStringLiteral("absent")), nom));
            break;
        case Plante::Tube:
            ASSERT_EQ(::mkfifo(c.constData(), 0666), 0);
            break;
        case Plante::Dossier:
            ASSERT_TRUE(QDir().mkdir(nom));
            break;
        case Plante::FichierOuvert:
        case Plante::FichierProtege:
        case Plante::FichierDAutrui: {
            QFile f(nom);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ancien\r\n");
            f.close();
            ASSERT_EQ(::chmod(c.constData(), k.plante == Plante::FichierProtege ? 0444 : 0666), 0);
            if (k.plante == Plante::FichierDAutrui) {
                ASSERT_EQ(::chown(c.constData(), 65534, 65534), 0);
            }
            break;
        }
        }
        fichiers::OptionsEcriture options;
        options.lien = k.lien;
        EXPECT_EQ(fichiers::EcrireFichierNeuf(nom, kNouveau, options), k.attendue);

        QFile v(victime);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), kVictime);
        EXPECT_EQ(
            QDir(dehors.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 1);
        if (k.attendue == Issue::Faite) {
            const QFileInfo i(nom);
            EXPECT_FALSE(i.isSymLink());
            QFile f(nom);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), kNouveau);
            EXPECT_EQ(modeDe(nom) & 0137, 0u) << std::oct << modeDe(nom);
            EXPECT_EQ(i.ownerId(), ::geteuid());
        }
        // No temporary file left beside.
        EXPECT_EQ(QDir(dossier.path())
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                      .size(),
                  k.plante == Plante::Rien && k.attendue != Issue::Faite ? 0 : 1);
    }
}

// A link in place of the folder of a backup refuses it; its own file's mode
// is kept when narrower than the limit.
TEST(FichierNeuf, DossierLieEtModeDuFichierDeLUtilisateur) {
    QTemporaryDir dossier, dehors;
    const QString lie = dossier.filePath(QStringLiteral("SV_2026"));
    ASSERT_TRUE(QFile::link(dehors.path(), lie));
    fichiers::OptionsEcriture refus;
    refus.lien = fichiers::SiLien::Refuse;
    EXPECT_EQ(fichiers::EcrireFichierNeuf(lie + QStringLiteral("/F_000001_1.032"), kNouveau, refus),
              fichiers::Issue::NomRefuse);
    EXPECT_TRUE(QDir(dehors.path()).isEmpty());

    const QString nom = dossier.filePath(QStringLiteral("B_VER.REP"));
    ASSERT_EQ(fichiers::EcrireFichierNeuf(nom, "un\r\n"), fichiers::Issue::Faite);
    ASSERT_EQ(::chmod(QFile::encodeName(nom).constData(), 0600), 0);
    ASSERT_EQ(fichiers::EcrireFichierNeuf(nom, kNouveau), fichiers::Issue::Faite);
    EXPECT_EQ(modeDe(nom), 0600u);
}

namespace {
QString gDossier, gDehors;
// Whoever may write the folder's parent swaps the folder for a link to
// another place right after the writer checked it.
void echangerDossier() {
    QDir().rename(gDossier, gDossier + QStringLiteral(".vrai"));
    QFile::link(gDehors, gDossier);
}
} // namespace

// The folder swapped between its check and the write: the file goes into
// the folder checked or nowhere, never through the link.
TEST(FichierNeuf, DossierEchangeApresLExamenNEmporteRienAilleurs) {
    for (const fichiers::SiLien lien : {fichiers::SiLien::Refuse, fichiers::SiLien::Remplace}) {
        QTemporaryDir racine, dehors;
        gDossier = racine.filePath(QStringLiteral("SV_2026"));
        gDehors = dehors.path();
        ASSERT_TRUE(QDir().mkdir(gDossier));
        fichiers::OptionsEcriture o;
        o.lien = lien;
        fichiers::crochetApresExamen = &echangerDossier;
        const fichiers::Issue issue =
            fichiers::EcrireFichierNeuf(gDossier + QStringLiteral("/F_000001_1.074"), kNouveau, o);
        fichiers::crochetApresExamen = nullptr;
        EXPECT_EQ(issue, fichiers::Issue::Faite);
        EXPECT_TRUE(QDir(dehors.path())
                        .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QFile ecrit(gDossier + QStringLiteral(".vrai/F_000001_1.074"));
        ASSERT_TRUE(ecrit.open(QIODevice::ReadOnly));
        EXPECT_EQ(ecrit.readAll(), kNouveau);
    }
}

// The two steps, the folder swapped for a link to another place between
// them: the prepared file is put in place in the folder it was made in or
// nowhere; nothing appears where the link leads.
TEST(FichierNeuf, DossierEchangeEntreLesDeuxEtapesNEmporteRienAilleurs) {
    QTemporaryDir racine, dehors;
    gDossier = racine.filePath(QStringLiteral("echange"));
    gDehors = dehors.path();
    ASSERT_TRUE(QDir().mkdir(gDossier));
    const QString nom = gDossier + QStringLiteral("/B_SFC.REP");
    const std::optional<QString> t = fichiers::PreparerFichierNeuf(nom, kNouveau);
    ASSERT_TRUE(t.has_value());
    echangerDossier();
    EXPECT_FALSE(fichiers::PublierFichierNeuf(*t, nom));
    EXPECT_TRUE(
        QDir(dehors.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // The prepared file moved where the link leads: not put over the name
    // there, nor said put in place.
    QTemporaryDir racine2, dehors2;
    gDossier = racine2.filePath(QStringLiteral("echange"));
    gDehors = dehors2.path();
    ASSERT_TRUE(QDir().mkdir(gDossier));
    const QString nom2 = gDossier + QStringLiteral("/B_SFC.REP");
    const std::optional<QString> t2 = fichiers::PreparerFichierNeuf(nom2, kNouveau);
    ASSERT_TRUE(t2.has_value());
    echangerDossier();
    ASSERT_TRUE(QDir().rename(gDossier + QStringLiteral(".vrai/") + QFileInfo(*t2).fileName(),
                              gDehors + u'/' + QFileInfo(*t2).fileName()));
    EXPECT_FALSE(fichiers::PublierFichierNeuf(*t2, nom2));
    EXPECT_FALSE(QFileInfo::exists(gDehors + QStringLiteral("/B_SFC.REP")));
}

// A document streamed into its new file (a print), the folder swapped for
// a link to a place of whoever may write its parent, the new file moved
// there: nothing is published where the link leads, nor said published.
// Without a swap, the file takes its name and no temporary stays.
TEST(FichierNeuf, FichierEnCoursNeSortPasDuDossierOuvert) {
    for (const bool echange : {false, true}) {
        SCOPED_TRACE(echange ? "dossier échangé" : "dossier en place");
        QTemporaryDir racine, dehors;
        gDossier = racine.filePath(QStringLiteral("impressions"));
        gDehors = dehors.path();
        ASSERT_TRUE(QDir().mkdir(gDossier));
        const QString nom = gDossier + QStringLiteral("/etat.pdf");
        {
            fichiers::FichierEnCours f;
            const int fd = fichiers::OuvrirFichierNeuf(nom, f, 0640);
            ASSERT_GE(fd, 0);
            ASSERT_TRUE(fichiers::EcrireTout(fd, kNouveau));
            ::close(fd);
            if (echange) {
                const QStringList t = QDir(gDossier).entryList(QDir::Files | QDir::Hidden);
                ASSERT_EQ(t.size(), 1);
                echangerDossier();
                ASSERT_TRUE(QDir().rename(gDossier + QStringLiteral(".vrai/") + t.first(),
                                          gDehors + u'/' + t.first()));
            }
            EXPECT_EQ(fichiers::PublierFichierNeuf(f), !echange);
        }
        EXPECT_FALSE(QFileInfo::exists(dehors.filePath(QStringLiteral("etat.pdf"))));
        const QString reel = echange ? gDossier + QStringLiteral(".vrai") : gDossier;
        EXPECT_EQ(QDir(reel).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  echange ? QStringList() : QStringList{QStringLiteral("etat.pdf")});
        if (!echange) {
            QFile ecrit(nom);
            ASSERT_TRUE(ecrit.open(QIODevice::ReadOnly));
            EXPECT_EQ(ecrit.readAll(), kNouveau);
            EXPECT_EQ(
                modeDe(nom) & 0777, 0640u & ~[] {
                    const mode_t m = ::umask(0);
                    ::umask(m);
                    return m;
                }());
        }
    }
}

// A new file streamed in and given up: nothing stays beside the name.
TEST(FichierNeuf, FichierEnCoursAbandonneNeLaisseRien) {
    QTemporaryDir dossier;
    {
        fichiers::FichierEnCours f;
        const int fd = fichiers::OuvrirFichierNeuf(dossier.filePath(QStringLiteral("etat.pdf")), f);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_TRUE(
        QDir(dossier.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// The temporaries this host's stopped runs left in a folder workstations
// share go; another host's or process space's, a live process's, the old
// names without this tag (whose space is not known) and anything but a
// regular file stay.
TEST(FichierNeuf, SeulsLesTemporairesMortsDuPosteSontSupprimes) {
    QTemporaryDir dossier, dehors;
    const QString hote = fichiers::HotePourNomTemporaire();
    const QString mort = QStringLiteral("2147483646"); // above any process number
    const QString vivant = QString::number(::getpid());
    const QString espace = EspaceProcessus();
    const QString autreEspace =
        hote.chopped(8) +
        (espace == QStringLiteral("00000000") ? QStringLiteral("00000001") : QStringLiteral("00000000"));
    const QString hoteSeul = hote.chopped(9);
    ASSERT_EQ(hote, fichiers::EtiquettePoste(QSysInfo::machineHostName(), espace));
    const struct {
        QString nom;
        bool lien;
        bool reste;
    } cas[] = {
        {QStringLiteral("..F_000003.TXT.envoi.") + mort + u'@' + hote + QStringLiteral(".0123abcd"), false,
         false},
        {QStringLiteral(".F_000003_1.074.") + mort + u'@' + hote + QStringLiteral(".89abcdef"), false, false},
        {QStringLiteral("..F_000003.TXT.envoi.") + vivant + u'@' + hote + QStringLiteral(".0123abcd"), false,
         true},
        {QStringLiteral("..F_000003.TXT.envoi.1@") + hote + QStringLiteral(".0123abcd"), false, true},
        {QStringLiteral("..F_000003.TXT.envoi.") + mort + QStringLiteral("@autre-poste.0123abcd"), false,
         true},
        // The same host name in another process space (a container, a
        // cloned machine), and a name of an earlier version (host alone).
        {QStringLiteral("..F_000003.TXT.envoi.") + mort + u'@' + autreEspace + QStringLiteral(".0123abcd"),
         false, true},
        {QStringLiteral("..F_000003.TXT.envoi.") + mort + u'@' + hoteSeul + QStringLiteral(".0123abcd"),
         false, true},
        {QStringLiteral("..F_000003.TXT.envoi.") + mort + QStringLiteral(".0123abcd"), false, true},
        {QStringLiteral(".F_000004.TXT.") + mort + u'@' + hote + QStringLiteral(".0123abcd"), true, true},
        {QStringLiteral(".F_000003.TXT.envoi"), false, true},
        {QStringLiteral("F_000003.TXT"), false, true},
    };
    const QString victime = dehors.filePath(QStringLiteral("victime"));
    {
        QFile v(victime);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write(kVictime);
    }
    for (const auto& c : cas) {
        const QString chemin = dossier.filePath(c.nom);
        if (c.lien) {
            ASSERT_TRUE(QFile::link(victime, chemin));
        } else {
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    EXPECT_EQ(fichiers::SupprimerTemporairesMortsDuPoste(dossier.path()), 2);
    for (const auto& c : cas)
        EXPECT_EQ(QFileInfo(dossier.filePath(c.nom)).isSymLink() ||
                      QFileInfo::exists(dossier.filePath(c.nom)),
                  c.reste)
            << c.nom.toStdString();
    EXPECT_TRUE(QFileInfo::exists(victime));
}

// A workstation's tag in the names of its temporaries, whatever its host
// name: letters, digits and '-' only (no dot, which the names' readers cut
// at), at most 23 of them, then its process space; the tag of a host of no
// usable name is still one.
TEST(FichierNeuf, EtiquetteDuPosteQuelQueSoitSonNom) {
    const QString espace = QStringLiteral("0badf00d");
    const struct {
        QString hote;
        QString etiquette;
    } table[] = {
        {QStringLiteral("cabinet-2"), QStringLiteral("cabinet-2-0badf00d")},
        {QStringLiteral("poste1.cabinet.local"), QStringLiteral("poste1-cabinet-local-0badf00d")},
        {QStringLiteral("Secrétariat"), QStringLiteral("Secr-tariat-0badf00d")},
        {QString::fromUtf8("poste\U0001F600"), QStringLiteral("poste---0badf00d")},
        {QStringLiteral("un-nom-d-hote-bien-trop-long-pour-un-nom-de-fichier"),
         QStringLiteral("un-nom-d-hote-bien-trop-0badf00d")},
        {QStringLiteral("a/b c_d"), QStringLiteral("a-b-c-d-0badf00d")},
        {QString(), QStringLiteral("poste-0badf00d")},
    };
    for (const auto& c : table) {
        const QString e = fichiers::EtiquettePoste(c.hote, espace);
        EXPECT_EQ(e, c.etiquette) << c.hote.toStdString();
        EXPECT_LE(e.size(), 32);
    }
    EXPECT_TRUE(fichiers::HotePourNomTemporaire().endsWith(u'-' + EspaceProcessus()));
}
