#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Hunspell;

namespace platform::ui {

// One language's hunspell dictionary with the user's own words beside it.
// Answers are remembered, so that judging a long text again as it is typed
// costs a lookup per word. Without the dictionary's files it knows every
// word, so nothing is marked.
class SpellingDictionary : public QObject {
    Q_OBJECT

public:
    // `name` is the files' name without extension ("pl_PL"): the first of
    // `folders` holding both name.aff and name.dic is used. `personalFile`
    // holds the user's own words, one a line, in UTF-8; it is made when the
    // first word is added.
    SpellingDictionary(const QString& name, const QStringList& folders, QString personalFile);
    ~SpellingDictionary() override;

    // The folders where the system keeps hunspell dictionaries.
    static QStringList systemFolders();

    bool available() const { return hunspell_ != nullptr; }
    QString name() const { return name_; }
    bool knows(const QString& word);
    QStringList suggestions(const QString& word);
    // Known for as long as the program runs.
    void ignore(const QString& word);
    // Known from now on, in later runs too.
    void addToPersonal(const QString& word);

signals:
    // A word became known: texts judged before should be judged again.
    void wordsChanged();

private:
    std::optional<std::string> encode(const QString& word);
    bool spell(const QString& word);
    void learn(const QString& word);

    QString name_;
    QString personalFile_;
    std::unique_ptr<Hunspell> hunspell_;
    // The dictionary's own encoding, which its words travel in.
    QByteArray encoding_;
    std::unique_ptr<QStringEncoder> encoder_;
    std::unique_ptr<QStringDecoder> decoder_;
    QHash<QString, bool> judged_;
    QSet<QString> ignored_;
};

// The dictionary a box checks with: the box's text is judged again when
// another dictionary is given and when the one held learns a word.
class HeldDictionary {
public:
    HeldDictionary(QObject& owner, std::function<void()> judgeAgain)
        : owner_(owner)
        , judgeAgain_(std::move(judgeAgain)) {}

    SpellingDictionary* get() const { return dictionary_.get(); }
    void set(std::shared_ptr<SpellingDictionary> dictionary);

private:
    QObject& owner_;
    std::function<void()> judgeAgain_;
    std::shared_ptr<SpellingDictionary> dictionary_;
    QMetaObject::Connection wordsChanged_;
};

} // namespace platform::ui
