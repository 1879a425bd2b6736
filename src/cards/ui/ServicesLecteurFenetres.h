#pragma once
// The reader commands' services with their windows: the clock confirmation
// opens its window.
#include "cards/ServicesLecteur.h"

class ServicesLecteurFenetres : public ServicesLecteur {
public:
    using ServicesLecteur::ServicesLecteur;
    QString confirmerDateHeure(const QString& dateHeure) override;
};
