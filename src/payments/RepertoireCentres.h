#pragma once
// The directory of paying centres (centres_Payeurs): the rows of
// CENTRES_PAYEURS as a table model, one of them shown. A field typed in the
// window reaches its row when another row is shown or the window closes.
// Every value is bound, never put into SQL text; names are kept as typed
// ("|", tabs, quotes and all).
#include "platform/db/Erreur.h"
#include "receipts/ServicesRecettes.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class ModeleCentresPayeurs : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns, in the order the window maps them.
    enum Colonne {
        ColNom,
        ColNumCTRE,
        ColAdr1,
        ColAdr2,
        ColCP,
        ColVille,
        ColTel,
        ColFax,
        ColNotes,
        NbColonnes
    };

    explicit ModeleCentresPayeurs(const ServicesRecettes& s, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Writes the field to its row at once (cut to the column's width).
    bool setData(const QModelIndex& index, const QVariant& valeur, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Reads the table; false (told in "Problème d'accès à la base") when it
    // cannot be read. The row shown becomes the last one with a name, or
    // the last one.
    bool charger();
    bool accessible() const { return m_accessible; }
    int courant() const { return m_courant; }
    void montrer(int ligne);
    QString nomCourant() const;

    // "Nouveau": the name asked through SaisieInfo, then shown, reusing a
    // free row (empty name) or adding one; a name there already is shown,
    // not added again.
    void ajouterCentre();
    // "Supprimer": the row shown, after a question.
    void supprimerCourant();

private:
    struct Ligne {
        qint64 id = 0;
        QStringList champs; // NbColonnes texts
    };
    bool lire(db::Erreur& e);
    void erreur(const db::Erreur& e, const QString& titre) const;
    int chercherNom(const QString& nom) const;

    ServicesRecettes m_s;
    QList<Ligne> m_lignes;
    int m_courant = -1;
    bool m_accessible = false;
};
