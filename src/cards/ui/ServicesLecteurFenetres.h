#pragma once
// The reader commands' services with their windows: the clock confirmation
// opens its window, the buffers go to the group viewer.
#include "cards/ServicesLecteur.h"

class ServicesLecteurFenetres : public ServicesLecteur {
public:
    using ServicesLecteur::ServicesLecteur;
    QString confirmerDateHeure(const QString& dateHeure) override;
    void afficherGroupeInfo(const QByteArray& tampon) override;
};
