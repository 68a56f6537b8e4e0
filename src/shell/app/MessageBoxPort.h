// CMessageBoxPort: the core's message boxes as QMessageBox, captioned with the program name.
#pragma once

#include "core/document/MessagePort.h"

class QWidget;

class CMessageBoxPort : public IMessagePort
{
  public:
    int ShowMessageBox(const MessageBoxRequest &request) override;
    void Beep() override;

  private:
    static void ChooseRefusedText(QWidget *window);
};
