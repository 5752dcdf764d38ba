#pragma once

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

// The route information window ("Manual Route Info") of the route view: the
// header of the open route file and how many of its records are measured,
// Wrong and Corrupted, in eight read-only rows of a name and a value.
class frmInfoManualRoute : public QDialog
{
    Q_OBJECT

public:
    explicit frmInfoManualRoute(QWidget *parent = nullptr);

    std::array<QLineEdit *, 8> txtName{};
    std::array<QLineEdit *, 8> txtValue{};
    QPushButton *cmdClose = nullptr;
};
