#pragma once

#include "platform/db/data_source.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class TForma_glowna;
class TModulDanych;

namespace platform::ui {
class SpellingDictionary;
}

// Checks the spelling of the catalogue window's text boxes and memos (the
// detail lists' rows are typed in the boxes under them) in the language of
// the description shown
// ("Polski": pl_PL, "Angielski": en_US or en_GB). The words a keeper adds
// are kept for his desktop account beside the window's look. A language
// whose dictionary is not installed is not checked.
class TPisownia_opisu : public QObject, public platform::db::DataLink {
    Q_OBJECT

public:
    TPisownia_opisu(TForma_glowna& okno, TModulDanych& modul);

    // The dictionary the boxes check with now; none when nothing is checked.
    platform::ui::SpellingDictionary* slownik() const { return biezacy_.get(); }

    // Where the words a keeper adds to a dictionary are kept.
    static QString plik_wlasnych_slow(const QString& slownik);

    void stateChanged() override { sprawdz_jezyk(); }
    void dataChanged(platform::db::Field* pole) override;
    void rowMoved() override { sprawdz_jezyk(); }
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    QString jezyk_opisu() const;
    void sprawdz_jezyk();
    std::shared_ptr<platform::ui::SpellingDictionary> slownik_jezyka(const QString& jezyk);

    TForma_glowna& okno_;
    TModulDanych& modul_;
    QString jezyk_;
    std::shared_ptr<platform::ui::SpellingDictionary> biezacy_;
    // Read at the first description in the language, then kept.
    std::map<QString, std::shared_ptr<platform::ui::SpellingDictionary>> slowniki_;
};
