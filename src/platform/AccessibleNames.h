#pragma once

class QWidget;

// Gives the controls of a loaded layout that the keyboard reaches, and that the layout leaves without a name of their
// own, the name the language file has for them: section "AccessibleNames", key "<layout>.<control>"
// ("dialog_144.edit_1000"). The layouts shared by all languages carry no texts, so a screen reader finds their names
// there; a control with a text or a buddy label is named by Qt already.
void NameControls(QWidget* form);
