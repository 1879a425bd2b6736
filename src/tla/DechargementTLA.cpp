// The unloading of what the portable reader brings back of its own: the
// beneficiaries read during visits and the care sheets made on it.
#include "cards/BeneficiairesTLA.h"
#include "cards/CaissesAssurance.h"
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LectureVorara.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/LignesDroits.h"
#include "cards/NombresCarte.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/RemiseHote.h"
#include "foundation/CodageGroupes.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Textes.h"
#include "platform/db/TableParCle.h"
#include "tla/FSEVisite.h"
#include "tla/GestionTLA.h"
#include "tla/GroupesDechargement.h"
#include "tla/ListesTLA.h"

namespace tla {

namespace {

// One block per beneficiary goes to each of these files, the rights first and the context right
// after, so the two files list the same beneficiaries in the same order.
const QString kFichierDroits = QStringLiteral("B_TLABEN.FAC");
const QString kFichierContextes = QStringLiteral("B_TLACON.FAC");
constexpr qsizetype kLigneAssure = 16; // line 17 of a rights block

// Each line is flattened and cut before its line end is added, so the cut cannot take the line end
// away. An empty line still gives a bare line end: the host's blocks are read by line position and
// must keep their count.
QString Bloc(const QStringList& lignes) {
    QString t;
    for (const QString& l : lignes)
        t += TexteSurUneLigne(l).left(kLongueurLigneHote) + QStringLiteral("\r\n");
    return t;
}

QString Texte(const QByteArray& v) {
    return cp1252::decoder(v);
}

QString Format2(const QByteArray& v) {
    return FormatZeros(Texte(v), 2);
}

} // namespace

// Writes the context block of the beneficiary now held in Cartes(ctx), without changing it. The
// caller must have decoded groups 40, 41 and 42 and set NoBeneficiaire first. The block has eight
// lines whatever the data: number, row, twin rank, last name, first name, birth date, quality and
// context.
QStringList EcritContexteTLA(ContexteExecution& ctx) {
    const DonneesCartes& d = Cartes(ctx);
    const auto& a = d.AssureCarte.Champ;
    const auto& c = d.ContexteFacturation.Champ;
    // The row number is clamped before it indexes the table, so a stray value reads an existing
    // row instead of memory outside it.
    const LigneBeneficiaireCarte& b = d.BeneficiaireCarte[static_cast<std::size_t>(
        std::clamp<int>(d.NoBeneficiaire, 0, kNbMaxBeneficiaires))];
    QStringList l;
    // With no key nothing is appended; the padding to two digits is for a key that is there.
    const QString cle = Texte(a[5]);
    l << Texte(a[4]) + (cle.isEmpty() ? QString() : Format2(a[5]));
    l << QString::number(d.NoBeneficiaire).rightJustified(2, u'0') + QStringLiteral(" ; No de Bénéficiaire");
    l << QString::number(b.RangGemellaire).rightJustified(2, u'0') + QStringLiteral(" ; Rang Gemellaire");
    l << b.Nom << b.Prenom << FormatDateNombre(b.DateNaissance);
    l << QString::number(b.Qualite).rightJustified(2, u'0') + QStringLiteral(" ; ") +
             LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("QUA"), QString::number(b.Qualite));
    const QString type = Texte(c[2]);
    QString code;
    // For type ML, field 3 picks the prefix and field 1 gives the date: "N" with 20240315 writes
    // "MLD15/03/2024", any other value "ADC15/03/2024".
    if (type == u"ML") {
        code = (Texte(c[3]) == u"N" ? QStringLiteral("MLD") : QStringLiteral("ADC")) +
               FormatDateAAAAMMJJ(Texte(c[1]));
    } else if (type == u"AT") {
        const QString date = Texte(c[6]);
        QString numero = Texte(c[7]);
        // A short accident number is padded to nine digits, "1234567" giving "001234567". An empty
        // one stays empty and a longer one is not cut.
        if (numero.size() >= 1 && numero.size() <= 8) numero = numero.rightJustified(9, u'0');
        // The date wins: the number is written only when there is no date.
        code = date.isEmpty() ? QStringLiteral("ATN") + numero
                              : QStringLiteral("ATD") + FormatDateAAAAMMJJ(date);
    } else if (type == u"MT") {
        code = QStringLiteral("MAT") + FormatDateAAAAMMJJ(Texte(c[5]));
    }
    // A type other than ML, AT and MT leaves the code empty, yet the line is written so that the
    // block keeps its length.
    l << code + QStringLiteral(" ; Contexte Bénéficiaire issue du TLA ");
    return l;
}

// Takes the beneficiaries from the reader, records each one and adds its two blocks to `remise`. A
// refusal, a damaged answer or a failed record leaves at once, and `ok` is set only after the last
// group, so the caller can tell a complete unloading from a partial one.
IssueEtape GestionTLA::DechargementBeneficiaires(RemiseHote& remise) {
    ServicesLecteur& s = m_s;
    ContexteExecution& ctx = s.contexte();
    IssueEtape issue;
    // Emptied first, otherwise a second unloading in the same window would add its rows under
    // those of the first.
    etat.fpListeBenDecharges.clear();
    if (issue.erreur = commencerEcriture(); issue.erreur.echec()) return issue;
    QByteArray reponse;
    const AppelLexbrid a = DechargerBeneficiaires(ctx, s.nomLADLecteur(0), s.nomLADLecteur(2), QString(),
                                                  etat.NumFacturationPS, reponse);
    // A call that could not be made is only traced here; it is the code, tested below, that
    // decides whether the method goes on.
    if (!a.effectue) s.ecrireTrace(a.erreurSysteme);
    if (s.visuGroupesSSV() && a.code == 0) s.afficherGroupeInfo(reponse);
    if (a.code != 0) {
        echecLecteur(a.code, QStringLiteral("Fonction SSV : Dechargement Beneficiaires TLA "));
        issue.reponseEcrite = true;
        return issue;
    }
    const auto groupes = GroupesDechargement(reponse);
    if (!groupes || !BeneficiairesEntiers(*groupes)) {
        // Nothing of a damaged answer is taken: the reader keeps it all.
        ctx.ihm().information(
            QStringLiteral("Les bénéficiaires déchargés du TLA sont illisibles, ils restent "
                           "dans le TLA."),
            QStringLiteral("Fonction SSV : Dechargement Beneficiaires TLA "), dialogues::Icone::Exclamation);
        return issue;
    }
    // Set before the walk because AjouterBeneficiaireDroits receives this request for each group
    // 41.
    ctx.requete.DateReferenceDroits = FormatJJMMAAAA(ctx.horloge.aujourdhui());
    DonneesCartes& d = Cartes(ctx);
    // The groups are kept as the reader coded them, beside their decoded values, because
    // EnregistrerBeneficiaireTLA is given the raw codings. Each new group of the same number
    // replaces the one before.
    QByteArray brut40, brut41, brut42;
    // These two flags follow the run: 40 sets the first and drops the second, 41 sets the second
    // only after a 40, and 42 needs the second. So 40, 41, 42 passes, while 40, 42 stops the
    // unloading, as does a second 42 straight after the first.
    bool assure = false, beneficiaire = false;
    for (const GroupeLu& gr : *groupes) {
        if (gr.numero == 40) brut40 = gr.codage;
        if (gr.numero == 41) brut41 = gr.codage;
        if (gr.numero == 42) brut42 = gr.codage;
        // Decoded before the tests below, since each branch works on what this group has just put
        // in `d`.
        DecoderGroupe(d, gr.numero, gr.donnees);
        if (gr.numero == 40) {
            // The count restarts with each insured, so that the beneficiary of the coming group 41
            // takes row 1, the row read at group 42.
            d.NbBeneficiaires = 0;
            assure = true;
            beneficiaire = false;
        } else if (gr.numero == 41) {
            // Without a group 40 before it the beneficiary is not even added, and the flag stays
            // false for the test at group 42.
            beneficiaire = assure && AjouterBeneficiaireDroits(d, ctx.requete);
        } else if (gr.numero == 42) {
            // A beneficiary is the run 40, 41, 42: a context without its
            // insured and beneficiary would write another one's rights.
            if (!beneficiaire) {
                ctx.ihm().information(
                    QStringLiteral("Un bénéficiaire déchargé du TLA est incomplet, les bénéficiaires restent "
                                   "dans le TLA."),
                    QStringLiteral("Fonction SSV : Dechargement Beneficiaires TLA "),
                    dialogues::Icone::Exclamation);
                return issue;
            }
            // EcritContexteTLA finds its row through this number, so it must be set before the
            // blocks are written.
            d.NoBeneficiaire = 1;
            const LigneBeneficiaireCarte& b = d.BeneficiaireCarte[1];
            const QString immat = Texte(d.AssureCarte.Champ[4]);
            QString affiche = immat;
            // Thirteen characters are spaced for reading, "1850675123456" giving "1 85 06 75 123
            // 456"; any other length is shown as it came.
            if (immat.size() == 13)
                affiche = immat.left(1) + u' ' + immat.mid(1, 2) + u' ' + immat.mid(3, 2) + u' ' +
                          immat.mid(5, 2) + u' ' + immat.mid(7, 3) + u' ' + immat.mid(10, 3);
            // Shown before it is recorded, so a beneficiary already taken by an earlier unloading
            // appears in the list too, although its blocks are not sent again.
            etat.fpListeBenDecharges.append(
                {{b.Nom + u' ' + b.Prenom, FormatDateNombre(b.DateNaissance),
                  affiche + u' ' + Format2(d.AssureCarte.Champ[5]),
                  LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("QUA"), QString::number(b.Qualite))},
                 kCouleurDefaut});
            bool deja = false;
            if (db::Erreur e = EnregistrerBeneficiaireTLA(ctx, brut40, brut41, brut42, &deja); e.echec()) {
                issue.erreur = e;
                return issue;
            }
            // The very groups already taken: an unloading whose reader was
            // not erased after its commit (a kill) gives them again; the
            // host has their blocks.
            if (!deja) {
                // The reader's table holds this beneficiary alone, its other
                // rows empty, of quality 0: without an insured of quality 0
                // the line names an empty row.
                QStringList droits = EcritDroitsBeneficiaire(ctx);
                // The size is tested first because the block may be shorter than this line; a line
                // that already has text is left alone.
                if (droits.size() > kLigneAssure && droits.at(kLigneAssure).isEmpty())
                    droits[kLigneAssure] = QStringLiteral(",,00/00/0000");
                remise.ajouter(kFichierDroits, Bloc(droits));
                remise.ajouter(kFichierContextes, Bloc(EcritContexteTLA(ctx)));
            }
            // The next context must come with its own insured and beneficiary.
            assure = beneficiaire = false;
        }
    }
    issue.ok = true;
    return issue;
}

namespace {

const QString kTitreTraduction = QStringLiteral("Fonction SSV : Traduire FSE_TLA ");

// A care-sheet number as the tables key it: nine digits.
bool EstNumeroFSE(const QString& n) {
    // The range test accepts the ASCII digits only, where QChar::isDigit would also take digits of
    // other scripts. "00012345", one digit short, is refused.
    return n.size() == 9 && std::all_of(n.begin(), n.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Zeros(const QByteArray& v, int n) {
    return FormatZeros(Texte(v).trimmed(), n);
}

} // namespace

// Adds or overwrites the row of a sheet in error, found by the billing number and the sheet number
// together. Unloading the same sheet again therefore updates its row instead of adding another.
db::Erreur GestionTLA::EcrireFSEErronee(const InfosFSETLA& f) {
    const db::Base& groupe = m_s.contexte().bases.BaseGroupe;
    db::Recordset rs;
    const QList<db::Valeur> cle = {etat.NumFacturationPS, f.NoFacture};
    if (db::Erreur e = db::chercherParCle(groupe, QStringLiteral("FACT_TLA_ERRONEES"), cle, rs); e.echec())
        return e;
    const bool nouvelle = rs.aucuneCorrespondance();
    if (db::Erreur e = nouvelle ? rs.ajouter() : rs.modifier(); e.echec()) return e;
    const QDate date = LireDateTexte(f.DateFSE);
    // Texts are cut to the widths given here, whereas the information group is kept whole. A date
    // that cannot be read is stored as an empty text.
    QList<std::pair<QString, db::Valeur>> colonnes = {
        {QStringLiteral("IsCMU"), f.IsCmu},
        {QStringLiteral("EtatFse"), f.EtatFse},
        {QStringLiteral("GroupeInfo"), f.GroupeInfo},
        {QStringLiteral("NoMutuelle"), f.NoMutuelle.left(50)},
        {QStringLiteral("NomBeneficiaire"), f.NomBeneficiaire.left(50)},
        {QStringLiteral("PrenomBeneficiaire"), f.PrenomBeneficiaire.left(50)},
        {QStringLiteral("Honoraires"), f.Honoraires.left(20)},
        {QStringLiteral("CoordCaisse"), f.CoordCaisse.left(20)},
        {QStringLiteral("NoImmatriculation"), f.NoImmatriculation.left(15)},
        {QStringLiteral("Cotation"), f.Cotation.left(255)},
        {QStringLiteral("DateFSE"), date.isValid() ? FormatAAAAMMJJ(date) : QString()},
    };
    // The key columns are written on a new row only; on an existing one they already hold these
    // values, having been used to find it.
    if (nouvelle) {
        colonnes.prepend({QStringLiteral("NoFacture"), f.NoFacture});
        colonnes.prepend({QStringLiteral("NumPSfacturation"), etat.NumFacturationPS});
    }
    for (const auto& [nom, valeur] : colonnes)
        if (db::Erreur e = rs.definir(nom, valeur); e.echec()) {
            // The pending edit is dropped at the first refused column, so no half-filled row is
            // written.
            rs.annulerMiseAJour();
            return e;
        }
    return rs.miseAJour();
}

// Translates one sheet and files it by its final state. True means stored; false covers a sheet
// removed, kept on the reader or put in the error table. The caller looks at issue.ok instead,
// which is false only when the whole unloading must stop.
bool GestionTLA::TraitementFSE_TLA(const QList<QByteArray>& champs, const QByteArray& groupe72,
                                   const ReponsesDechargement& reponses, RemiseHote& remise,
                                   SituationsVisite& situations, IssueEtape& issue) {
    ContexteExecution& ctx = m_s.contexte();
    QString destinataire, centreInfo, organismeForce;
    // `value` gives an empty field when group 72 is shorter than expected, so a missing code leads
    // to a failed search and not to an access outside the list.
    if (!RechercheDestinataire(ctx, Zeros(champs.value(4), 2), Zeros(champs.value(5), 3),
                               Zeros(champs.value(6), 4), destinataire, centreInfo)) {
        m_s.afficherMessageErreur(
            0, QStringLiteral("Appel de Fonction Impossible, Organisme Destinataire Inexistant !"),
            kTitreTraduction, QString());
        destinataire = QStringLiteral("999");
        // LireFSETraduite cuts this text into 99, 999 and 9999. Being non-empty, it also makes
        // MemoriseFSEVisite stop before storing, and the sheet ends in the error table.
        organismeForce = QStringLiteral("999999999");
    }
    const QByteArray groupe73 =
        CoderGroupeChamps(73, {champs.value(1), cp1252::encoder(destinataire), champs.value(0)});
    if (m_s.visuGroupesSSV()) m_s.afficherGroupeInfo(groupe73);
    QByteArray traduction;
    const AppelLexbrid a = Traduire_FSE(ctx, groupe73, traduction);
    if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);

    // A sheet the services could not translate is kept whole, its group 72
    // as the reader gave it, so that erasing the reader loses nothing.
    InfosFSETLA infos;
    infos.NoFacture = Texte(champs.value(2));
    bool traduite = a.code == 0;
    if (!traduite) {
        m_s.afficherMessageErreur(a.code, m_s.libelleErreurSSV(a.code), kTitreTraduction, QString());
    } else {
        if (m_s.visuGroupesSSV()) m_s.afficherGroupeInfo(traduction);
        // One zone: the walk stops before the byte the library appends.
        const QByteArray groupes = traduction.endsWith('\0') ? traduction.chopped(1) : traduction;
        // The view only points into `groupes`, which must therefore outlive `d`.
        const groupes::Decoupage d = groupes::DecouperStrict(
            std::string_view(groupes.constData(), static_cast<std::size_t>(groupes.size())));
        traduite = d.valide && !d.groupes.empty();
        // The result returned here is not read: the outcome comes back through infos.EtatFse,
        // tested below.
        if (traduite)
            MemoriseFSEVisite(ctx, groupes, champs.value(0), reponses, infos, organismeForce, situations,
                              remise);
        if (!traduite || infos.EtatFse == kEtatSansChamp) {
            // MemoriseFSEVisite clears `infos`, so the number may be gone by now; the one from
            // group 72 then serves for the message.
            const QString numero = infos.NoFacture.isEmpty() ? Texte(champs.value(2)) : infos.NoFacture;
            ctx.ihm().information(
                QStringLiteral("Le déchargement de la FSE TLA ") + numero +
                    QStringLiteral(" donne des données incorrectes, Traitement impossible ! "),
                QStringLiteral("FSE TLA sans groupe d'informations"), dialogues::Icone::Information);
            traduite = false;
        }
    }
    if (!traduite) {
        // Started afresh so that nothing half read from the translation is stored beside the raw
        // group.
        infos = InfosFSETLA{};
        infos.NoFacture = Texte(champs.value(2));
        infos.EtatFse = kEtatNonTraduite;
        infos.GroupeInfo = groupe72;
    }
    const QString date = FormatAAAAMMJJ(LireDateTexte(infos.DateFSE));
    const QString nom = infos.NomBeneficiaire + u' ' + infos.PrenomBeneficiaire;
    // The order of these tests matters. Stored, removed and unwritten sheets leave first, so what
    // reaches the number check is a sheet not translated, one with a forced organisation or a
    // duplicate number.
    if (infos.EtatFse == kEtatStockee) {
        AddLListeTLA(etat, date, nom, infos.NoImmatriculation, infos.Cotation, infos.Honoraires,
                     infos.NoFacture, kCouleurOK);
        return true;
    }
    if (infos.EtatFse == kEtatRetiree) {
        // Taken off the reader by the user: neither stored nor handed over.
        AddLListeTLA(etat, date, nom, infos.NoImmatriculation, infos.Cotation, infos.Honoraires,
                     infos.NoFacture, kCouleurErreur);
        return false;
    }
    if (infos.EtatFse == kEtatNonEcrite) {
        // The base refused its row (its box told why), or the user kept on
        // the reader a sheet handed over before: the reader, not erased,
        // keeps its secured invoice for the next unloading.
        issue.nonSures << infos.NoFacture;
        issue.raisons.insert(infos.NoFacture, infos.Raison);
        AddLListeTLA(etat, date, nom, infos.NoImmatriculation, infos.Cotation, infos.Honoraires,
                     infos.NoFacture, kCouleurNonSecurisee);
        return false;
    }
    if (!EstNumeroFSE(infos.NoFacture)) {
        // No number to keep it under: the reader keeps every sheet.
        m_s.ecrireTrace(QStringLiteral("FSE TLA sans numéro valable : le déchargement est annulé"));
        ctx.ihm().information(QStringLiteral("La FSE TLA \"") + infos.NoFacture +
                                  QStringLiteral("\" n'a pas de numéro valable : le déchargement des FSE TLA "
                                                 "est annulé, elles restent dans le TLA."),
                              kTitreTraduction, dialogues::Icone::Exclamation);
        issue.ok = false;
        return false;
    }
    // The error table is the last place that can keep this sheet, so a refused write stops the
    // whole unloading.
    if (db::Erreur e = EcrireFSEErronee(infos); e.echec()) {
        issue.ok = false;
        issue.erreur = e;
        return false;
    }
    AddLListeTLA(etat, date, nom, infos.NoImmatriculation, infos.Cotation, infos.Honoraires, infos.NoFacture,
                 kCouleurErreur);
    return false;
}

// Unloads the sheets in two passes over the same groups: the first asks the user's questions, the
// second, after commencerEcriture, translates and files each sheet. An error in the first pass
// leaves before any write has begun.
IssueEtape GestionTLA::DechargementFSE_TLA(RemiseHote& remise) {
    ContexteExecution& ctx = m_s.contexte();
    IssueEtape issue;
    etat.NB_FSE_TLA_Erreur = etat.NB_FSE_TLA_OK = 0;
    QByteArray reponse;
    const AppelLexbrid a = DechargerFSE_TLA(ctx, m_s.nomLADLecteur(0), m_s.nomLADLecteur(2), QString(),
                                            etat.NumFacturationPS, reponse);
    if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);
    if (!reponse.isEmpty() && m_s.visuGroupesSSV()) m_s.afficherGroupeInfo(reponse);
    if (a.code != 0) {
        echecLecteur(a.code, QStringLiteral("Fonction SSV : Dechargement FSE_TLA "));
        issue.reponseEcrite = true;
        return issue;
    }
    const auto groupes = GroupesDechargement(reponse);
    if (!groupes || !FeuillesEntieres(*groupes)) {
        ctx.ihm().information(
            QStringLiteral("Les FSE déchargées du TLA sont illisibles, elles restent dans le TLA."),
            QStringLiteral("Fonction SSV : Dechargement FSE_TLA "), dialogues::Icone::Exclamation);
        return issue;
    }
    // The questions about its sheets, asked before the bases are held.
    ReponsesDechargement reponses;
    for (const GroupeLu& g : *groupes)
        if (g.numero == 72) {
            // Fields 2 and 0 are the sheet's number and its secured invoice, the pair by which an
            // earlier hand-over is recognised.
            if (db::Erreur e = QuestionFSEVisite(ctx.bases.BaseGroupe, ctx.ihm(), g.champs.value(2),
                                                 g.champs.value(0), reponses);
                e.echec()) {
                issue.erreur = e;
                return issue;
            }
        }
    if (issue.erreur = commencerEcriture(); issue.erreur.echec()) return issue;
    // True from the start, because TraitementFSE_TLA only ever lowers it.
    issue.ok = true;
    // Lives as long as this walk, so sheets of the same professional share one reading of the
    // situation.
    SituationsVisite situations;
    DonneesCartes& d = Cartes(ctx);
    for (const GroupeLu& g : *groupes) {
        // Each group is decoded, but only a 72 starts the treatment of a sheet; the others just
        // update the card data.
        DecoderGroupe(d, g.numero, g.donnees);
        if (g.numero != 72) continue;
        TraitementFSE_TLA(g.champs, g.codage, reponses, remise, situations, issue);
        if (!issue.ok) return issue;
    }
    return issue;
}

} // namespace tla
