#pragma once

class QString;

namespace paneo {

// Answers and records whether a tip was shown; the application's settings
// object keeps one boolean per tip identifier.
class TooltipDelegate
{
public:
    virtual ~TooltipDelegate() = default;

    virtual bool tooltipWasShown(const QString &identifier) const = 0;
    virtual void markTooltipShown(const QString &identifier) = 0;
};

} // namespace paneo
