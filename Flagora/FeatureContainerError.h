#pragma once

#include <QString>
#include <exception>

// Why the container refused an add or a lookup.
class FeatureContainerError : public std::exception
{
public:
    enum class Kind {
        FeatureAlreadyExists,
        NoFeatureFound,
        FeatureKeyIsEmpty,
    };

    static FeatureContainerError featureAlreadyExists(const QString &key) { return {Kind::FeatureAlreadyExists, key}; }
    static FeatureContainerError noFeatureFound(const QString &key) { return {Kind::NoFeatureFound, key}; }
    static FeatureContainerError featureKeyIsEmpty() { return {Kind::FeatureKeyIsEmpty, {}}; }

    Kind kind() const { return m_kind; }
    QString key() const { return m_key; }
    QString description() const;
    const char *what() const noexcept override { return "FeatureContainerError"; }

    friend bool operator==(const FeatureContainerError &a, const FeatureContainerError &b)
    {
        return a.m_kind == b.m_kind && a.m_key == b.m_key;
    }

private:
    FeatureContainerError(Kind kind, QString key)
        : m_kind(kind)
        , m_key(std::move(key))
    {
    }

    Kind m_kind;
    QString m_key;
};
