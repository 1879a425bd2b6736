#pragma once
// The catalogue's editors opened from the care sheet: the act editor for a
// new act or for the selected one of the act list, and the overrun editor
// for the default tariff of an act line's expense qualifier. The editors
// store the rows; the act editor also puts the act into the sheet's list.
#include <QString>

struct ContexteExecution;

void NouvelActeCatalogue(ContexteExecution& ctx);
// The selected act of the list, once ActeCatalogueModifiable allowed it.
void ModifierActeCatalogue(ContexteExecution& ctx);
// The overrun of that qualifier code (nothing for an empty code or one
// without a row).
void ModifierDepassementQualificatif(ContexteExecution& ctx, const QString& code);
