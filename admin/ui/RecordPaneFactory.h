#pragma once

#include "SelectRecord.h"

class QObject;
class QWidget;
class RecordPane;

// Makes the record pane of an administration window, apart from the pane's base class so
// that the base knows none of its kinds.
namespace RecordPaneFactory {
// The pane of the record `key` names, its pages made children of `pageParent`; nullptr
// when the record's kind has no pane.
RecordPane *create(const SelectRecord::Key &key, QWidget *pageParent, QObject *parent);
} // namespace RecordPaneFactory
