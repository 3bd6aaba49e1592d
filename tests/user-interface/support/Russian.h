/*
 * Loads a translator and installs it in the application only if loading worked, so that the
 * destructor removes just what the constructor installed.
 */
#pragma once
#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace Tarnwell::UI::Testing {

// The Russian texts for the length of a scope.
class Russian {
public:
    Russian() : translator_(std::make_unique<QTranslator>()) {
        loaded_ = translator_->load(QStringLiteral(":/i18n/user-interface_ru.qm"));
        if (loaded_) QCoreApplication::installTranslator(translator_.get());
    }
    // Removal comes first, while translator_ is still alive.
    ~Russian() {
        if (loaded_) QCoreApplication::removeTranslator(translator_.get());
    }
    bool Loaded() const { return loaded_; }

private:
    std::unique_ptr<QTranslator> translator_;
    bool loaded_ = false;
};

}  // namespace Tarnwell::UI::Testing
