"""The functions and methods the collector knows by name. A new look-up function, a new way of loading a layout, or
a conversion that carries a text through unchanged is added here."""

# The functions that load a layout by its name.
LAYOUT_LOADERS = {"LoadLayoutInto", "LoadDialogLayout", "LoadLayout"}
# Functions that define the look-ups themselves; the calls inside them only pass on what their callers give.
# NameControls looks up the accessible name of every control of a layout by the layout's and the control's names;
# tests/app/AccessibleNamesTest.cpp checks those in every library and language.
PRIMITIVES = {"Text", "SectionTexts", "GetIniText", "RequireChild", "NameControls"} | LAYOUT_LOADERS
# The calls the collector reports.
SITES = {"Text", "SectionTexts", "RequireChild"} | LAYOUT_LOADERS
# Conversions that carry a text through unchanged (as far as its key or name goes).
CONVERSIONS = {"QString", "QStringView", "QStringLiteral", "QLatin1String", "QLatin1StringView", "QString::fromUtf8",
    "QString::fromLatin1", "QString::fromUtf16", "QString::fromStdString", "std::string", "std::string_view",
    "QByteArray"}
# Methods that carry a text through unchanged.
IDENTITY_METHODS = {"toString", "trimmed", "toLower", "data", "toStdString", "c_str", "toUtf8", "toLatin1"}
