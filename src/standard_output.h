#ifndef WORD_SORT_STANDARD_OUTPUT_H
#define WORD_SORT_STANDARD_OUTPUT_H

/// The exit status of a run whose output could not all be written.
constexpr int write_error_status = 1;

/// Flushes standard output and checks that everything written to it got out. If anything did
/// not, writes "word_sort: write error: " and the system's description of the error to standard
/// error and returns false.
bool flush_standard_output() noexcept;

#endif  // WORD_SORT_STANDARD_OUTPUT_H
