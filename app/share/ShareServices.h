#pragma once
// What the running application gives every share client: the credential store chosen by the
// settings (keyring or private file) and the Sina error messages of the bundle. The screen
// that owns the share flow keeps one and makes its clients over context().

#include <memory>

#include "app/share/NVShareBaseClient.h"
#include "app/share/SecretStore.h"

namespace nvapp {

class ShareServices {
public:
    explicit ShareServices(Platform& platform)
        : secrets_(makeSecretStore(platform.home, *platform.settings)), context_(platform, *secrets_) {
        context_.sinaErrors = loadSinaErrorTable();
    }
    ShareContext& context() { return context_; }
    SecretStore& secrets() { return *secrets_; }

private:
    std::unique_ptr<SecretStore> secrets_;
    ShareContext context_;
};

}  // namespace nvapp
