#pragma once

class QPrinter;

// The policy form is an A4 sheet, so every page is asked for on A4, portrait, whatever the
// queue's default paper (often Letter) or the print dialog's last choice: a page of another size
// would print on the form as if the form were that size and lose what lies beyond it. The margins
// stay the printer's own.
// Throws, saying so, when the printer has no A4 sheet: a queue that names its paper sizes and has
// neither A4 among them nor custom sizes that take it, or a printer that refuses A4 when asked.
void UseA4Sheet(QPrinter& printer);
