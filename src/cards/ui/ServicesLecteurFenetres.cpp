#include "cards/ui/ServicesLecteurFenetres.h"

#include "cards/ui/FrmConfirmDateHeure.h"

QString ServicesLecteurFenetres::confirmerDateHeure(const QString& dateHeure) {
    return ConfirmerDateHeure(m_contexte, dateHeure);
}
