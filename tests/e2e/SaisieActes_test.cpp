// Whole runs of a secured care sheet (SFC) entered by each road: the host's
// pre-coded cotation, the act catalogue, a typed cotation, a stored
// cotation; acts on several dates, travel allowances, the removal of acts,
// the payment mode and the currency. The professional's and the patient's
// cards are read first (LPS, DVF) with the demo cards; each sheet is then
// validated and its act lines read back from B_SFC.FAC, the answer file for
// the host, against amounts computed by hand from the demo tariffs of
// 15/03/2026: C, V 30,00 EUR; K 1,92 EUR a coefficient; night majoration
// 35,00 EUR; travel flat fee ID 2,50 EUR; kilometre IK 0,61 EUR.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDate = QStringLiteral("2026-03-15 10:00:00");

struct SaisieActesE2E : ::testing::Test {
    // Both cards stay in the reader: the validation formats the FSE with them.
    LecteurTest lecteur;
    ExecutionCarvonel run;
    qsizetype dejaNotees = 0;

    void SetUp() override {
        dejaNotees = run.journal().size();
        const DepartPartage& p = DepartCartesLues();
        ASSERT_TRUE(p.erreur.isEmpty()) << p.erreur.toStdString();
        ASSERT_TRUE(run.partirDe(p));
        QFile::remove(run.cheminEchange(QStringLiteral("B_SFC.FAC")));
        lecteur.ecrire(QStringLiteral("cps.grp"), CarteDemo("cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
        lecteur.ecrire(QStringLiteral("vorara.grp"), CarteDemo("cartesbenef/Familles/DURAND_PIERRE.grp"));
    }
    // Durand's parameter file with this pre-coded cotation.
    void parametres(const QString& cotation) {
        QStringList lignes = ParametresDurand();
        lignes[1] = cotation;
        QFile f(run.cheminEchange(QStringLiteral("B_SFC.PAR")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    QString texte(const QString& nom) { return cp1252::decoder(run.fichier(nom)); }
    QString journal() { return run.journal().mid(dejaNotees).join(u'\n'); }
    // The boxes of the run: title, text and answer.
    QStringList messages() {
        QStringList r;
        for (const QString& l : run.journal().mid(dejaNotees))
            if (l.startsWith(QStringLiteral("Message\t"))) r << l.mid(8);
        return r;
    }
};

// Each road into the sheet, the sheet then validated with no common-law
// accident and paid by transfer (row 3, "04 VIREMENT", no receipt). The act
// lines of B_SFC.FAC give code, quantity and coefficient times 100, rate,
// unit tariff, fee, base, compulsory share (70 %), complementary share,
// date, exemption justification, on-site flag (0 at the practice) and
// catalogue code, the travel allowances after the acts, flat fees first; the
// totals are the fees, the compulsory and the complementary shares of the
// sheet. Catalogue rows of Dr Martin: 1 C, 6 K; of a dental surgeon: 14 SPR.
TEST_F(SaisieActesE2E, ChaqueVoieDeSaisie) {
    struct Cas {
        const char* nom;
        const char* precodee;
        bool dentiste;
        QStringList script; // before the common end
        QStringList messages;
        QStringList actes;  // act lines of B_SFC.FAC
        const char* totaux; // fees, compulsory and complementary shares, in cents
    };
    const auto acte = [](const char* ligne) { return QString::fromLatin1(ligne); };
    const QList<Cas> cas = {
        {"cotation précodée balisée : quantité, coefficient, kilomètres et forfait",
         "QT2@V@CF6.5@K@QT12@IK@ID",
         false,
         {},
         {},
         {acte("V,200,100,01,070,0003000,0006000,0006000,0004200,0000000,,,,15/03/2026,0,1,V,,,,"),
          acte("K,100,650,01,070,0000192,0001248,0001248,0000874,0000000,,,,15/03/2026,0,1,K,,,,"),
          acte("ID,100,100,01,070,0000250,0000250,0000250,0000175,0000000,,,,15/03/2026,0,1,ID,,,,"),
          acte("IK,1200,100,01,070,0000061,0000732,0000732,0000512,0000000,,,,15/03/2026,0,1,IK,,,,")},
         "0000008230|0000005761|0000000000"},
        {"cotation précodée sur deux dates",
         "C@DT14032026@V",
         false,
         {},
         {},
         {acte("C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,,,"),
          acte("V,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,14/03/2026,0,1,V,,,,")},
         "0000006000|0000004200|0000000000"},
        {"catalogue : la consultation, puis K10 dans sa fenêtre",
         "",
         false,
         {QStringLiteral("fpListe_Actes=1\tacte_ajout"), QStringLiteral("Bouton_Validation"),
          QStringLiteral("fpListe_Actes=6\tacte_ajout"), QStringLiteral("tarif_coef=10\tBouton_Validation")},
         {},
         {acte("C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,,,"),
          acte("K,100,1000,01,070,0000192,0001920,0001920,0001344,0000000,,,,15/03/2026,0,0,K,,,,")},
         "0000004920|0000003444|0000000000"},
        {"catalogue : quantité et coefficient collés refusés, jamais lus en partie ni remis à 1",
         "",
         false,
         {QStringLiteral("fpListe_Actes=1\tacte_ajout"), QStringLiteral("tarif_qte=12A\tBouton_Validation"),
          QStringLiteral("OK"), QStringLiteral("OK"),
          QStringLiteral("tarif_qte=99999999999\tBouton_Validation"), QStringLiteral("OK"),
          QStringLiteral("OK"), QStringLiteral("tarif_qte= 2 \tBouton_Validation"),
          QStringLiteral("fpListe_Actes=6\tacte_ajout"), QStringLiteral("tarif_coef=1e3\tBouton_Validation"),
          QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("tarif_coef=10\tBouton_Validation")},
         {QStringLiteral("Tarification\tValeur incorrecte pour la zone 'Quantité'.\tOK"),
          QStringLiteral("Tarification\tValeur incorrecte pour la zone 'Quantité'.\tOK"),
          QStringLiteral("Tarification\tValeur incorrecte pour la zone 'Quantité'.\tOK"),
          QStringLiteral("Tarification\tValeur incorrecte pour la zone 'Quantité'.\tOK"),
          QStringLiteral("Tarification\tValeur incorrecte pour la zone 'Coefficient'.\tOK"),
          QStringLiteral("Tarification\tValeur incorrecte pour la zone 'Coefficient'.\tOK")},
         {acte("C,200,100,01,070,0003000,0006000,0006000,0004200,0000000,,,,15/03/2026,0,0,C,,,,"),
          acte("K,100,1000,01,070,0000192,0001920,0001920,0001344,0000000,,,,15/03/2026,0,0,K,,,,")},
         "0000007920|0000005544|0000000000"},
        {"catalogue : dépassement au-delà du champ refusé, puis montant total de l'acte",
         "",
         false,
         {QStringLiteral("fpListe_Actes=1\tacte_ajout"),
          QStringLiteral("TxtDepass=9999970\tBouton_Validation"), QStringLiteral("OK"),
          QStringLiteral("btBascule"), QStringLiteral("txtTotalDepense=50\tBouton_Validation"),
          QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation"),
          QStringLiteral("OK")},
         {QStringLiteral("Saisie d'un dépassement\tMontant trop élevé\\n\tOK"),
          QStringLiteral(
              "P.S. conventionné secteur 1\tAttention, Cotation acte C\\nDétection d'un dépassement "
              "de  20,00 E\\n\\nConfirmez vous ce dépassement ?\tOK")},
         {acte("C,100,100,01,070,0003000,0005000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,,,")},
         "0000005000|0000002100|0000000000"},
        {"cotation tapée, datée la veille : la majoration de nuit au premier acte seul",
         "",
         false,
         {QStringLiteral("OptChoixListe1"), QStringLiteral("acte_moins"),
          QStringLiteral("txtCotation=@DC N+K N2\tOKButton"),
          QStringLiteral("Date_saisie=14/03/2026\tbouton_ok")},
         {},
         {acte("C N,100,100,01,070,0003000,0006500,0006500,0004550,0000000,,,,14/03/2026,0,0,C,,,,"),
          acte("K,100,200,01,070,0000192,0000384,0000384,0000269,0000000,,,,14/03/2026,0,0,K,,,,")},
         "0000006884|0000004819|0000000000"},
        {"cotation stockée puis appliquée",
         "",
         false,
         {QStringLiteral("OptChoixListe1"), QStringLiteral("acte_nouveau"),
          QStringLiteral("txtNom=Visite\ttxtCotation=V+K2\tOKButton"),
          QStringLiteral("fpListActesComposes=0\tacte_ajout")},
         {},
         {acte("V,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,1,V,,,,"),
          acte("K,100,200,01,070,0000192,0000384,0000384,0000269,0000000,,,,15/03/2026,0,1,K,,,,")},
         "0000003384|0000002369|0000000000"},
        {"kilomètres tapés puis corrigés, forfait coché",
         "V",
         false,
         {QStringLiteral("KM1=12\tForfait"), QStringLiteral("KM1=8\tAccident_DC_NON")},
         {},
         {acte("V,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,1,V,,,,"),
          acte("ID,100,100,01,070,0000250,0000250,0000250,0000175,0000000,,,,15/03/2026,0,1,ID,,,,"),
          acte("IK,800,100,01,070,0000061,0000488,0000488,0000342,0000000,,,,15/03/2026,0,1,IK,,,,")},
         "0000003738|0000002617|0000000000"},
        {"suppression des deux K de la date",
         "V@K@CF2@K",
         false,
         {QStringLiteral("fpListe_Actes=6\tacte_moins")},
         {},
         {acte("V,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,1,V,,,,")},
         "0000003000|0000002100|0000000000"},
        {"suppression d'une prothèse avec son forfait dentaire",
         "DE=100@SPR@FDA@SC",
         true,
         {QStringLiteral("fpListe_Actes=14\tacte_moins")},
         {},
         {acte("SC,100,100,01,070,0000241,0000241,0000241,0000169,0000000,,,,15/03/2026,0,0,SC,,,,")},
         "0000000241|0000000169|0000000000"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        SetUp();
        if (k.dentiste) {
            ASSERT_TRUE(
                test::creerBase(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                {QStringLiteral("UPDATE SITUATION_MEDECIN SET \"Code Specialite\" = 19")}));
        }
        parametres(QString::fromLatin1(k.precodee));
        QStringList script = k.script;
        script << QStringLiteral("Accident_DC_NON") << QStringLiteral("Liste_reglt=3\tValidation");
        run.executer(QStringLiteral("SFC@") + run.echange(), script, kDate);
        EXPECT_EQ(texte(QStringLiteral("B_SFC.REP")),
                  QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
            << journal().toStdString();
        EXPECT_EQ(messages().join(u'\n').toStdString(), k.messages.join(u'\n').toStdString());
        const QStringList fac = texte(QStringLiteral("B_SFC.FAC")).split(QStringLiteral("\r\n"));
        ASSERT_GE(fac.size(), 14) << fac.join(u'\n').toStdString();
        EXPECT_EQ(fac.mid(7, 2), (QStringList{QStringLiteral("04 ; VIREMENT"),
                                              QStringLiteral("E ; Monnaie utilisée pour le paiement")}));
        EXPECT_EQ(fac.mid(9, 3).join(u'|'), QString::fromLatin1(k.totaux));
        EXPECT_EQ(fac.mid(13, fac.size() - 15).join(u'\n').toStdString(), k.actes.join(u'\n').toStdString());
        EXPECT_EQ(fac.value(fac.size() - 2), QStringLiteral("*FINFAC"));
    }
}

// A payment mode deleted from the table before another is chosen; the
// currency switch, hidden once the euro is compulsory, changes nothing.
TEST_F(SaisieActesE2E, ModesDeReglementEtMonnaie) {
    parametres(QStringLiteral("C"));
    run.executer(QStringLiteral("SFC@") + run.echange(),
                 {QStringLiteral("Liste_reglt=4\tMode_supprimer"), QStringLiteral("Oui"),
                  QStringLiteral("btChangeMonnaie"), QStringLiteral("Accident_DC_NON"),
                  QStringLiteral("Liste_reglt=3\tValidation")},
                 kDate);
    EXPECT_EQ(texte(QStringLiteral("B_SFC.REP")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    const QStringList boites = messages();
    ASSERT_EQ(boites.size(), 1) << journal().toStdString();
    EXPECT_TRUE(boites[0].startsWith(
        QStringLiteral(" Suppression \tConfirmez-vous la suppression du mode de règlement : ")))
        << boites[0].toStdString();
    EXPECT_TRUE(boites[0].endsWith(QStringLiteral("GRATUIT \tOui"))) << boites[0].toStdString();
    EXPECT_EQ(
        test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                      QStringLiteral("SELECT COUNT(*) FROM \"Mode reglement\" WHERE \"Code Mode Reglement\" "
                                     "IN ('04', '05')")),
        QStringLiteral("1"));
    const QStringList fac = texte(QStringLiteral("B_SFC.FAC")).split(QStringLiteral("\r\n"));
    ASSERT_GE(fac.size(), 14);
    EXPECT_EQ(fac.mid(7, 3), (QStringList{QStringLiteral("04 ; VIREMENT"),
                                          QStringLiteral("E ; Monnaie utilisée pour le paiement"),
                                          QStringLiteral("0000003000")}));
}

} // namespace
