// riridivu - piece-rate and hourly wage program
#include "tglobal.h"

#include "programfolder.h"
#include "stagedfiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cerrno>

namespace {

struct Setting
{
    const char *key;
    const char *defaultValue; // UTF-8
    QString TGlobal::*field;
};

// File order of the keys.
const std::array<Setting, 10> kSettings = {{
    {"server_name", "127.0.0.1", &TGlobal::server_name},
    {"strlckzs", "1", &TGlobal::strlckzs},
    {"strss", "1", &TGlobal::strss},
    {"strautopath", "", &TGlobal::strautopath},
    {"strjczy", "admin", &TGlobal::strjczy},
    {"strjbzsm", "", &TGlobal::strjbzsm},
    {"strautobh", "Y", &TGlobal::strautobh},
    {"s_hd", "00000000000", &TGlobal::s_hd},
    {"s_sfcc", "否", &TGlobal::s_sfcc},
    {"ss_slz", "1.13", &TGlobal::ss_slz},
}};

const QLatin1StringView kSectionName("judge");
const QLatin1StringView kSectionHeader("[Judge]");

TGlobal *s_instance = nullptr;

// Blanks are the control characters and the space, as in the rest of the program.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

QString trimBlank(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isQuoted(const QString &text)
{
    return text.size() >= 2 && isQuote(text.front()) && text.front() == text.back();
}

QString unquote(const QString &value)
{
    return isQuoted(value) ? value.mid(1, value.size() - 2) : value;
}

// A value the reader would change (outer blanks, outer quotes) is wrapped in quotes so that it
// reads back as typed. Line breaks cannot live inside one line: they become spaces, so that no
// value can add lines or sections to the file.
QString encodeValue(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    const bool wrap = !value.isEmpty()
                      && (isBlank(value.front()) || isBlank(value.back()) || isQuoted(value));
    return wrap ? u'"' + value + u'"' : value;
}

QStringList splitLines(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // The text after the last line break is empty when the file ends with one.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool sectionHeader(const QString &line, QString *name)
{
    const QString text = trimBlank(line);
    if (!text.startsWith(u'['))
        return false;
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return false;
    *name = trimBlank(QStringView(text).mid(1, close - 1));
    return true;
}

bool isJudgeHeader(const QString &line)
{
    QString name;
    return sectionHeader(line, &name) && name.compare(kSectionName, Qt::CaseInsensitive) == 0;
}

/// Index of the setting the line assigns, or -1; the line's value goes to *value.
int settingOf(const QString &line, QString *value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return -1;
    const QString key = trimBlank(QStringView(line).left(eq));
    for (size_t i = 0; i < kSettings.size(); ++i) {
        if (key.compare(QLatin1StringView(kSettings[i].key), Qt::CaseInsensitive) == 0) {
            if (value)
                *value = unquote(trimBlank(QStringView(line).mid(eq + 1)));
            return int(i);
        }
    }
    return -1;
}

} // namespace

TGlobal::TGlobal(const QString &iniPath)
    : m_path(iniPath)
{
    Load();
}

TGlobal::~TGlobal()
{
    if (s_instance == this)
        s_instance = nullptr;
    try {
        Save();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    } catch (...) {
    }
}

QString TGlobal::DefaultIniPath()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("riridivu");
    return ProgramPath(name + QStringLiteral(".ini"));
}

QString TGlobal::path() const
{
    return m_path;
}

void TGlobal::Load()
{
    for (const Setting &s : kSettings)
        this->*s.field = QString::fromUtf8(s.defaultValue);

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = splitLines(file.readAll());
    file.close();

    std::array<bool, kSettings.size()> seen{};
    bool inSection = false;
    for (const QString &line : lines) {
        QString name;
        if (sectionHeader(line, &name)) {
            // Only the first judge section counts.
            if (inSection)
                break;
            inSection = name.compare(kSectionName, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        QString value;
        const int i = settingOf(line, &value);
        if (i >= 0 && !seen[i]) {
            seen[i] = true;
            this->*kSettings[i].field = value;
        }
    }
}

QStringList TGlobal::mergedLines(const QStringList &existing) const
{
    QStringList settingLines;
    for (const Setting &s : kSettings)
        settingLines << QString::fromLatin1(s.key) + u'=' + encodeValue(this->*s.field);

    qsizetype start = 0;
    while (start < existing.size() && !isJudgeHeader(existing[start]))
        ++start;

    QStringList out;
    if (start == existing.size()) {
        out = existing;
        if (!out.isEmpty() && !trimBlank(out.last()).isEmpty())
            out << QString();
        out << QString(kSectionHeader) << settingLines;
        return out;
    }

    out = existing.mid(0, start);
    out << QString(kSectionHeader) << settingLines;
    qsizetype end = start + 1;
    QString name;
    for (; end < existing.size() && !sectionHeader(existing[end], &name); ++end) {
        // Old copies of the settings are replaced by the lines above, duplicates included.
        if (settingOf(existing[end], nullptr) < 0)
            out << existing[end];
    }
    out << existing.mid(end);
    return out;
}

void TGlobal::Save()
{
    const auto fail = [this](int error) {
        throw SettingsError(QStringLiteral("无法写入文件：%1\n%2")
                                .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()),
                                     FileErrorText(error)));
    };

    QStringList existing;
    const QFileInfo info(m_path);
    if (info.isDir())
        fail(EISDIR);
    if (info.exists()) {
        // The safe write below renames a new file over the old one, which would succeed on a
        // read-only file in a writable folder.
        if (!info.isWritable())
            fail(EACCES);
        QFile in(m_path);
        // Writing without reading first would lose the file's other lines.
        errno = 0;
        if (!in.open(QIODevice::ReadOnly))
            fail(errno);
        existing = splitLines(in.readAll());
    }

    QByteArray bytes;
    for (const QString &line : mergedLines(existing)) {
        bytes += line.toUtf8();
        bytes += '\n';
    }

    // The staged file says in the clerk's words why it could not be written; a failed write
    // is kept and told by the commit.
    StagedFiles out;
    QString why;
    const int file = out.add(m_path, &why);
    if (file >= 0) {
        out.write(file, bytes);
        if (out.commit(&why))
            return;
    }
    throw SettingsError(why);
}

bool TGlobal::autoNumbering() const
{
    return strautobh == QLatin1StringView("Y");
}

bool TGlobal::overProductionBonus() const
{
    return s_sfcc == QStringLiteral("是");
}

TGlobal *TGlobal::instance()
{
    return s_instance;
}

void TGlobal::setInstance(TGlobal *global)
{
    s_instance = global;
}
