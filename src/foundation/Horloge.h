#pragma once
// "Today" and "now" of a run. Everything that dates a file, a row or a trace
// asks this clock, so tests can fix it; whole-process tests use faketime.
#include <QDateTime>
#include <optional>

class Horloge {
public:
    QDateTime maintenant() const { return m_fixe ? *m_fixe : QDateTime::currentDateTime(); }
    QDate aujourdhui() const { return maintenant().date(); }
    void fixer(const QDateTime& instant) { m_fixe = instant; }
    void liberer() { m_fixe.reset(); }

private:
    std::optional<QDateTime> m_fixe;
};
