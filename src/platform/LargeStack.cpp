/*
 * Carries one callable through a POSIX thread created with a chosen stack size; a job record on
 * the caller's stack takes the work in and brings its exception back.
 */
#include "platform/LargeStack.h"

#include <pthread.h>

#include <exception>
#include <system_error>

namespace Tarnwell {

namespace {

struct Job {
    const std::function<void()>* Work;
    std::exception_ptr Error;
};

void* Main(void* argument) {
    auto* job = static_cast<Job*>(argument);
    try {
        (*job->Work)();
    } catch (...) {
        // An exception leaving a thread's start routine would end the program, so it is kept for
        // the caller.
        job->Error = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void RunOnLargeStack(std::size_t stackBytes, const std::function<void()>& work) {
    Job job{&work, nullptr};
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_attr_init");
    pthread_t thread{};
    int rc = pthread_attr_setstacksize(&attr, stackBytes);
    if (rc == 0) rc = pthread_create(&thread, &attr, &Main, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_create");
    // The thread uses job and work by address, so neither may go away before this join.
    pthread_join(thread, nullptr);
    if (job.Error) std::rethrow_exception(job.Error);
}

}  // namespace Tarnwell
