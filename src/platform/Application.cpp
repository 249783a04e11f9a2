// Registering the shared application.

#include "platform/Application.h"

namespace engine {

namespace {
Application* sharedApplication = nullptr;
}

Application::Application() {
    sharedApplication = this;
}

Application::~Application() {
    // A newer instance may have registered itself since; only the one still registered clears the
    // pointer, so shared() keeps the newer.
    if (sharedApplication == this) {
        sharedApplication = nullptr;
    }
}

Application* Application::shared() {
    return sharedApplication;
}

} // namespace engine
