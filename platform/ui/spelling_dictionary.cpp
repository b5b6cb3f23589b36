/*
 * Judges words and suggests replacements through Hunspell, converting between QString and the
 * dictionary's own byte encoding. The constructor takes the first folder with a usable .aff and
 * .dic pair, then teaches it the words of the personal file. A word is looked up among the ignored
 * ones, then among earlier verdicts, and only then in Hunspell. With no dictionary loaded, every
 * word counts as known and nothing is suggested.
 */
#include "platform/ui/spelling_dictionary.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>
#include <string>

namespace platform::ui {

namespace {

// Hunspell names its encodings "ISO8859-2", ICU and Qt "ISO-8859-2".
QByteArray converterName(const std::string& declared) {
    // Upper case comes first so that "iso8859-2" is matched too and becomes "ISO-8859-2". A name
    // already spelt with the hyphen fails the test and stays as it is; an empty one falls back to
    // ISO-8859-1.
    QByteArray name = QByteArray::fromStdString(declared).trimmed().toUpper();
    if (name.startsWith("ISO8859"))
        name.insert(3, '-');
    return name.isEmpty() ? QByteArray("ISO-8859-1") : name;
}

} // namespace

SpellingDictionary::SpellingDictionary(const QString& name, const QStringList& folders,
                                       QString personalFile)
    : name_(name)
    , personalFile_(std::move(personalFile)) {
    for (const QString& folder : folders) {
        const QString aff = QDir(folder).filePath(name + ".aff");
        const QString dic = QDir(folder).filePath(name + ".dic");
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
            continue;
        auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                   QFile::encodeName(dic).constData());
        const QByteArray encoding = converterName(hunspell->get_dict_encoding());
        auto encoder = std::make_unique<QStringEncoder>(encoding.constData());
        auto decoder = std::make_unique<QStringDecoder>(encoding.constData());
        // A dictionary in an encoding we cannot write would judge every word wrong.
        if (!encoder->isValid() || !decoder->isValid())
            continue;
        // The members are set only once the whole set has proved usable, so a non-null hunspell_
        // also means that encoder_ and decoder_ exist.
        hunspell_ = std::move(hunspell);
        encoding_ = encoding;
        encoder_ = std::move(encoder);
        decoder_ = std::move(decoder);
        break;
    }
    if (!hunspell_ || personalFile_.isEmpty())
        return;
    QFile personal(personalFile_);
    // A personal file that cannot be opened, such as one not created yet, simply adds no words.
    if (personal.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&personal);
        in.setEncoding(QStringConverter::Utf8);
        QString line;
        while (in.readLineInto(&line))
            if (!line.trimmed().isEmpty())
                learn(line.trimmed());
    }
}

SpellingDictionary::~SpellingDictionary() = default;

QStringList SpellingDictionary::systemFolders() {
    QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "hunspell",
                                                    QStandardPaths::LocateDirectory);
    folders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "myspell",
                                         QStandardPaths::LocateDirectory);
    return folders;
}

bool SpellingDictionary::knows(const QString& word) {
    // Checked before the cache, so a word once judged wrong is accepted as soon as it is ignored,
    // though its old verdict is still stored.
    if (!hunspell_ || ignored_.contains(word))
        return true;
    auto found = judged_.constFind(word);
    if (found != judged_.constEnd())
        return *found;
    const bool known = spell(word);
    judged_.insert(word, known);
    return known;
}

// Needs encoder_, so callers make sure first that a dictionary is loaded.
std::optional<std::string> SpellingDictionary::encode(const QString& word) {
    QByteArray bytes = encoder_->encode(word);
    if (!encoder_->hasError())
        return bytes.toStdString();
    // An encoder keeps its error; a new one starts clean.
    encoder_ = std::make_unique<QStringEncoder>(encoding_.constData());
    return std::nullopt;
}

bool SpellingDictionary::spell(const QString& word) {
    // A letter the dictionary's encoding lacks is in none of its words.
    std::optional<std::string> bytes = encode(word);
    return bytes && hunspell_->spell(*bytes);
}

QStringList SpellingDictionary::suggestions(const QString& word) {
    QStringList found;
    if (!hunspell_)
        return found;
    std::optional<std::string> bytes = encode(word);
    if (!bytes)
        return found;
    for (const std::string& s : hunspell_->suggest(*bytes))
        found << decoder_->decode(QByteArray::fromStdString(s));
    return found;
}

void SpellingDictionary::ignore(const QString& word) {
    ignored_.insert(word);
    emit wordsChanged();
}

// Emits nothing itself: the constructor calls it for each personal word, and addToPersonal()
// signals once when it is done. Hunspell's add() lasts only as long as the loaded dictionary,
// hence the personal file.
void SpellingDictionary::learn(const QString& word) {
    if (std::optional<std::string> bytes = encode(word))
        hunspell_->add(*bytes);
    // Known even where the dictionary's encoding cannot hold it.
    ignored_.insert(word);
    judged_.remove(word);
}

void SpellingDictionary::addToPersonal(const QString& word) {
    if (hunspell_)
        learn(word);
    // The file is written even when no dictionary is loaded. The folder is created first, since
    // opening a file does not create its folder.
    QDir().mkpath(QFileInfo(personalFile_).path());
    QFile personal(personalFile_);
    if (personal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        personal.write(word.toUtf8() + '\n');
    }
    emit wordsChanged();
}

void HeldDictionary::set(std::shared_ptr<SpellingDictionary> dictionary) {
    if (dictionary == dictionary_)
        return;
    // The old dictionary is shared and may live on elsewhere; still connected, it would go on
    // triggering judgeAgain_ here.
    QObject::disconnect(wordsChanged_);
    dictionary_ = std::move(dictionary);
    if (dictionary_)
        wordsChanged_ = QObject::connect(dictionary_.get(), &SpellingDictionary::wordsChanged,
                                         &owner_, judgeAgain_);
    // Runs for a null dictionary too, so that verdicts from the previous one do not linger.
    judgeAgain_();
}

} // namespace platform::ui
