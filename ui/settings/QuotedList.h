// The quoted comma list that stores a list of names in one text value, for
// example the species checked for mass kill: Vornik,"Lovec velký",Roj.
//
// Joining: items are separated by commas; an item that holds a space (or
// any character up to space), a comma or a double quote is enclosed in
// double quotes, with each inner double quote doubled. Splitting reads that
// form back and also splits at spaces outside quotes, skips blanks around
// items, keeps empty items between two commas, and takes an unclosed quote
// to the end of the text.
#pragma once

#include <QString>
#include <QStringList>

QString JoinQuotedList(const QStringList& items);
QStringList SplitQuotedList(const QString& text);
