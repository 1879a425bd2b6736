#pragma once
// What the prescribers' and radiation apparatus windows share: a list face
// (the table's rows, "&Nouveau", "&Modifier", "&Supprimer") and an entry
// frame shown in its place, "&Fermer" reachable from both; the entry
// written or the chosen row deleted, then the list read again.
#include <QDialog>

class GrilleCodes;
class QFormLayout;
class QGroupBox;
class QPushButton;
struct ContexteExecution;
enum class Remplacement;

class FenetreListeEtSaisie : public QDialog {
    Q_OBJECT
public:
    GrilleCodes* fpListe;
    QPushButton *Bouton_Ajout, *Bouton_Modif, *Bouton_Suppr, *Bouton_Quitter;
    QGroupBox* Frame_App;
    QPushButton *Bouton_oK, *Bouton_Annul;

    // The list read again from its table.
    virtual void Remplir_App() = 0;

protected:
    FenetreListeEtSaisie(ContexteExecution& ctx, const QStringList& titres, QWidget* parent);
    // The entry boxes, laid in the frame above its two buttons.
    void poserSaisie(QFormLayout* champs);
    // The list refilled: no row chosen, change and delete disabled.
    void remplirListe(const QStringList& lignes);
    // The frame shown in the list's place under that caption.
    void entree(const QString& titre);
    // The chosen row entered under that caption; false when none is chosen.
    bool entreeChoisie(const QString& titre);
    // Back to the list face; nothing written.
    void Bouton_Annul_Click();
    // A refused entry: said, and the focus back on the box at fault.
    void attention(const QString& texte, const QString& titre, QWidget* focus);
    // After the entry's write: written, the list read again and shown; a
    // key another row holds said (`clePrise` under `titreCle`) with the
    // focus on the key's box; a failed write said with `echec`.
    void apresEcriture(Remplacement r, const QString& clePrise, const QString& titreCle, QWidget* cle,
                       const QString& echec);
    // The chosen row deleted from `table` once the user confirms `question`
    // (the row's second column and " ?" follow), a failure said with
    // `echec`; the list read again.
    void supprimerChoisie(const QString& question, const QString& table, const QString& echec);

    ContexteExecution& m_ctx;
    int m_ligne = -1; // the row worked on; -1 while a new row is entered

private:
    QWidget* m_vueListe;
};
