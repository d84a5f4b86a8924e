// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <stdexcept>

/// An error raised by the database layer: a failed statement, a missing connection.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};
