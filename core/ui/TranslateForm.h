#pragma once

class QWidget;

// Puts a window into the user's language: its title, then the captions of its labels,
// buttons (push, check, option), frames and menu items, the text and tool tip of each tab of
// its tab bars and of each toolbar button, each through Translate. Other controls (text
// boxes, combo boxes, lists, grids) keep their texts. Never fails.
void TranslateForm(QWidget *form);
