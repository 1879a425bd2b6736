#pragma once
// The text last written for a key, written again only when the key changes:
// rows read in order repeat their date, patient or amount down a column, and
// thousands of lines would each build the same text anew.
#include <QString>
#include <optional>
#include <utility>

template <class Cle> class DernierTexte {
public:
    template <class Ecrire> const QString& pour(const Cle& cle, Ecrire&& ecrire) {
        if (!m_cle || !(*m_cle == cle)) {
            m_texte = std::forward<Ecrire>(ecrire)();
            m_cle = cle;
        }
        return m_texte;
    }

private:
    std::optional<Cle> m_cle;
    QString m_texte;
};
