#ifndef WORD_SORT_ABNORMAL_TERMINATION_H
#define WORD_SORT_ABNORMAL_TERMINATION_H

/// The exit status of a run that an escaping exception ended.
constexpr int abnormal_termination_status = 3;

/// Runs `program` and returns its exit status. If an exception escapes it, the run ends the way
/// a Windows console program's runtime ends it on every platform: with the stack unwound (so all
/// that `program` owned is released), standard output flushed, "\r\nAbnormal program
/// termination\r\n" on standard error, and abnormal_termination_status. A run that reaches
/// std::terminate instead (memory too short even to create the exception) ends with the same
/// bytes and status, straight away.
int run_or_terminate_abnormally(int (*program)()) noexcept;

#endif  // WORD_SORT_ABNORMAL_TERMINATION_H
