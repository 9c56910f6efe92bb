#pragma once

namespace engine {

namespace detail {
inline int servicesUp = 0;
}  // namespace detail

// How many services of every kind are up: what a teardown left behind.
inline int ServicesUp() { return detail::servicesUp; }

// A shared service created on first use and deleted explicitly at shutdown. No lock: main thread
// only. A class T derives from Singleton<T> and befriends it so that only Instance builds it.
template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!instance_) {
      instance_ = new T();
      ++detail::servicesUp;
    }
    return instance_;
  }
  static void DestroyInstance() {
    if (!instance_) return;
    delete instance_;
    instance_ = nullptr;
    --detail::servicesUp;
  }
  static bool Exists() { return instance_ != nullptr; }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace engine
