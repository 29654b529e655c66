#pragma once

class QWidget;

// A control that finishes its setup once every property of a form description is in:
// the writers run one by one while the form is set up, and some values only make sense
// together.
class Loadable {
public:
    virtual ~Loadable() = default;
    virtual void Loaded() = 0;
};

// Ends the loading of a form: call it after setupUi. Runs Loaded on every object below
// `form` that is Loadable: parents before their children, siblings in the order they
// were made.
void finishLoading(QWidget* form);
