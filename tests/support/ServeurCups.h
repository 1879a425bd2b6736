#pragma once
// A CUPS server of the test's own: a private configuration in a temporary
// folder, its socket named to libcups and to the programs the test starts
// (CUPS_SERVER), and two queues: "PDF", the default, whose jobs land as a
// PDF file in the folder, and "Refus", which takes no job, then the further
// queues asked for, each landing in a file of its own. It needs the
// Debian cups packages and, to run the filters as their own user, root; a
// test skips when the server cannot start.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace test {

class ServeurCups {
public:
    explicit ServeurCups(const QStringList& autresFiles = {});
    ~ServeurCups();
    ServeurCups(const ServeurCups&) = delete;
    ServeurCups& operator=(const ServeurCups&) = delete;

    bool demarre() const { return m_demarre; }
    const QString& raison() const { return m_raison; }

    // The file where a queue ("PDF" unless named) writes its jobs.
    QString sortie(const QString& file = QStringLiteral("PDF")) const;
    void viderSortie() const;
    // Waits until the queue has no job left and its file is there; nullopt
    // after the delay.
    std::optional<QByteArray> attendreSortie(int delaiMs = 30000,
                                             const QString& file = QStringLiteral("PDF")) const;
    // The jobs a queue has received since the server started, done or not:
    // a run that has ended and left the count as it was printed nothing.
    int travauxRecus(const QString& file = QStringLiteral("PDF")) const;

private:
    QTemporaryDir m_dossier;
    std::unique_ptr<QProcess> m_cupsd;
    QByteArray m_ancienServeur;
    bool m_avaitServeur = false;
    bool m_demarre = false;
    QString m_raison;
};

// The text of a PDF file as pdftotext lays it out; empty when it cannot be read.
QString textePdf(const QString& chemin);
QString textePdf(const QByteArray& pdf);

} // namespace test
