// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

/// The settings file could not be written; what() says so in the words a clerk reads, with the
/// file and the reason.
class SettingsError : public std::runtime_error
{
public:
    explicit SettingsError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

/// The program's ten string settings, kept in the .ini file beside the executable.
class TGlobal
{
public:
    explicit TGlobal(const QString &iniPath = DefaultIniPath());
    /// Saves; a failure at exit is only logged, there is nobody left to tell.
    ~TGlobal();

    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    /// The program folder followed by the executable's file name and ".ini".
    static QString DefaultIniPath();

    QString path() const;

    /// Reads section "judge" (any case); a missing file or key gives the default.
    void Load();
    /// Writes the ten settings under "[Judge]" and keeps every other line of the file.
    /// Throws SettingsError when the file cannot be written; the file is then unchanged.
    void Save();

    // The settings, named after their keys, in the order they are written.
    QString server_name;
    QString strlckzs;
    QString strss;
    QString strautopath;
    QString strjczy;
    QString strjbzsm;
    QString strautobh;
    QString s_hd;
    QString s_sfcc;
    QString ss_slz;

    /// New process-step numbers are generated automatically.
    bool autoNumbering() const;
    /// Wage-sheet generation adds the over-production bonus.
    bool overProductionBonus() const;

    /// The one instance of the run, set by main; null when none is set.
    static TGlobal *instance();
    static void setInstance(TGlobal *global);

private:
    QStringList mergedLines(const QStringList &existing) const;

    QString m_path;
};
