// riridivu - piece-rate and hourly wage program
#pragma once

#include "stylepairdialog.h"

class QPushButton;

/// Asks for the old and the new style name of a rename of a style's steps; the step window
/// does the rename (RenameStyleSteps) when it closes with "确定" (result 6).
class TFormxghhts : public TStylePairDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormxghhts)
public:
    explicit TFormxghhts(QWidget *parent = nullptr);

    QPushButton *BitBtn2; // "确定": result 6
    QPushButton *BitBtn3; // "返回": result 7
};

/// The rename after "确定": checks both names, refuses when the new style already has one of
/// the old style's process numbers, else moves the old style's steps under the new name in
/// one transaction. A refusal or a missing name shows its message and returns false.
bool RenameStyleSteps(const QString &oldStyle, const QString &newStyle);
