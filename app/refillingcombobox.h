#pragma once

#include <QComboBox>

#include <functional>

// A list of files that is read again each time it is opened, so that files
// added to their folder meanwhile can be chosen without a restart.
class RefillingComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // Fills the list afresh; called before the list opens.
    std::function<void()> refill;

    void showPopup() override
    {
        if (refill)
            refill();
        QComboBox::showPopup();
    }
};
