<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>BrushWidget</name>
    <message>
        <source>No Brush</source>
        <translation>无填充</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>实心</translation>
    </message>
    <message>
        <source>Dense #1</source>
        <translation>密集 1</translation>
    </message>
    <message>
        <source>Dense #2</source>
        <translation>密集 2</translation>
    </message>
    <message>
        <source>Dense #3</source>
        <translation>密集 3</translation>
    </message>
    <message>
        <source>Dense #4</source>
        <translation>密集 4</translation>
    </message>
    <message>
        <source>Dense #5</source>
        <translation>密集 5</translation>
    </message>
    <message>
        <source>Dense #6</source>
        <translation>密集 6</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平线</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直线</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>十字线</translation>
    </message>
    <message>
        <source>Diagonal /</source>
        <translation>斜线 /</translation>
    </message>
    <message>
        <source>Diagonal \</source>
        <translation>斜线 \</translation>
    </message>
    <message>
        <source>Diagonal Cross</source>
        <translation>斜十字线</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
</context>
<context>
    <name>LabelDocument</name>
    <message>
        <source>the data ends inside a record</source>
        <translation>数据在记录中间结束</translation>
    </message>
    <message>
        <source>a text has an odd byte count</source>
        <translation>文本的字节数为奇数</translation>
    </message>
    <message>
        <source>a text of %1 bytes is longer than the data</source>
        <translation>%1 字节的文本超出了数据长度</translation>
    </message>
    <message>
        <source>a colour has the unknown kind %1</source>
        <translation>颜色的类型 %1 未知</translation>
    </message>
    <message>
        <source>texture brushes are not read</source>
        <translation>不读取纹理画刷</translation>
    </message>
    <message>
        <source>the brush style %1 is unknown</source>
        <translation>画刷样式 %1 未知</translation>
    </message>
    <message>
        <source>the gradient is of an unknown kind</source>
        <translation>渐变类型未知</translation>
    </message>
    <message>
        <source>the pen style 0x%1 is unknown</source>
        <translation>画笔样式 0x%1 未知</translation>
    </message>
    <message>
        <source>the pen width %1 is out of range</source>
        <translation>画笔宽度 %1 超出范围</translation>
    </message>
    <message>
        <source>the font size %1 is out of range</source>
        <translation>字号 %1 超出范围</translation>
    </message>
    <message>
        <source>the font pixel size %1 is out of range</source>
        <translation>字体像素大小 %1 超出范围</translation>
    </message>
    <message>
        <source>Record %1 at byte %2 is damaged: %3.</source>
        <translation>位于字节 %2 的第 %1 条记录已损坏：%3。</translation>
    </message>
    <message>
        <source>There is nothing to read.</source>
        <translation>没有可读取的内容。</translation>
    </message>
    <message>
        <source>The label data is larger than %1 MiB.</source>
        <translation>标签数据大于 %1 MiB。</translation>
    </message>
    <message>
        <source>Record %1 could not be read.</source>
        <translation>无法读取第 %1 条记录。</translation>
    </message>
    <message>
        <source>%1 is not a %2 file</source>
        <translation>%1 不是 %2 文件</translation>
    </message>
    <message>
        <source>%1 needs a more recent version of %2</source>
        <translation>%1 需要更新版本的 %2</translation>
    </message>
    <message>
        <source>Failed to save %1: %2</source>
        <translation>保存 %1 失败：%2</translation>
    </message>
    <message>
        <source>the angle %1 is out of range</source>
        <translation>角度 %1 超出范围</translation>
    </message>
    <message>
        <source>the box width %1 is out of range</source>
        <translation>方框宽度 %1 超出范围</translation>
    </message>
    <message>
        <source>the box height %1 is out of range</source>
        <translation>方框高度 %1 超出范围</translation>
    </message>
    <message>
        <source>the type word 0x%1 is unknown</source>
        <translation>类型字 0x%1 未知</translation>
    </message>
    <message>
        <source>the QR code width %1 is out of range 0..%2</source>
        <translation>二维码宽度 %1 超出范围 0..%2</translation>
    </message>
    <message>
        <source>the QR code height %1 is out of range 0..%2</source>
        <translation>二维码高度 %1 超出范围 0..%2</translation>
    </message>
    <message>
        <source>the stacking value %1 is out of range</source>
        <translation>层叠值 %1 超出范围</translation>
    </message>
    <message>
        <source>the position&apos;s x %1 is out of range</source>
        <translation>位置的 x 坐标 %1 超出范围</translation>
    </message>
    <message>
        <source>the position&apos;s y %1 is out of range</source>
        <translation>位置的 y 坐标 %1 超出范围</translation>
    </message>
    <message>
        <source>the rectangle&apos;s x %1 is out of range</source>
        <translation>矩形的 x 坐标 %1 超出范围</translation>
    </message>
    <message>
        <source>the rectangle&apos;s y %1 is out of range</source>
        <translation>矩形的 y 坐标 %1 超出范围</translation>
    </message>
    <message>
        <source>the rectangle&apos;s width %1 is out of range</source>
        <translation>矩形宽度 %1 超出范围</translation>
    </message>
    <message>
        <source>the rectangle&apos;s height %1 is out of range</source>
        <translation>矩形高度 %1 超出范围</translation>
    </message>
    <message>
        <source>the gradient stop count %1 is larger than the data</source>
        <translation>渐变停止点数量 %1 超出了数据长度</translation>
    </message>
    <message>
        <source>a gradient stop %1 is out of range</source>
        <translation>渐变停止点 %1 超出范围</translation>
    </message>
    <message>
        <source>a gradient point %1 is out of range</source>
        <translation>渐变坐标 %1 超出范围</translation>
    </message>
    <message>
        <source>a value %1 of the brush transform is out of range</source>
        <translation>画刷变换的数值 %1 超出范围</translation>
    </message>
    <message>
        <source>the miter limit %1 is out of range</source>
        <translation>斜接限制 %1 超出范围</translation>
    </message>
    <message>
        <source>the dash count %1 is larger than the data</source>
        <translation>虚线段数量 %1 超出了数据长度</translation>
    </message>
    <message>
        <source>a dash length %1 is out of range</source>
        <translation>虚线段长度 %1 超出范围</translation>
    </message>
    <message>
        <source>the dash offset %1 is out of range</source>
        <translation>虚线偏移 %1 超出范围</translation>
    </message>
    <message>
        <source>the font family count %1 is larger than the data</source>
        <translation>字体族数量 %1 超出了数据长度</translation>
    </message>
    <message>
        <source>Record %1 at byte %2 is refused: %3.</source>
        <translation>位于字节 %2 的第 %1 条记录被拒绝：%3。</translation>
    </message>
    <message>
        <source>Failed to open %1: %2</source>
        <translation>打开 %1 失败：%2</translation>
    </message>
    <message>
        <source>%1 has the unknown format version %2</source>
        <translation>%1 的格式版本 %2 未知</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>The clipboard holds %1 characters of HTML; a label takes at most %2.</source>
        <translation>剪贴板中有 %1 个字符的 HTML；标签最多接受 %2 个。</translation>
    </message>
    <message>
        <source>The clipboard holds %1 characters of text; a label takes at most %2.</source>
        <translation>剪贴板中有 %1 个字符的文本；标签最多接受 %2 个。</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>a name of %1 characters is longer than %2</source>
        <translation>%1 个字符的名称超过了 %2 个字符</translation>
    </message>
    <message>
        <source>a label holds at most %1 items; this one would hold %2</source>
        <translation>一个标签最多容纳 %1 个项目；此标签将有 %2 个</translation>
    </message>
    <message>
        <source>the QR codes of a label take at most %1 pixels; these would take %2</source>
        <translation>一个标签的二维码最多占用 %1 个像素；这些二维码将占用 %2 个</translation>
    </message>
    <message>
        <source>a text holds at most %1 characters; this one has %2</source>
        <translation>一个文本最多容纳 %1 个字符；此文本有 %2 个</translation>
    </message>
    <message>
        <source>the texts of a label hold at most %1 characters; these would hold %2</source>
        <translation>一个标签的文本最多容纳 %1 个字符；这些文本将有 %2 个</translation>
    </message>
</context>
<context>
    <name>LabelRenderer</name>
    <message>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>No printer is set up: add one in the system&apos;s printer settings and make it the default printer.</source>
        <translation>未设置打印机：请在系统的打印机设置中添加一台打印机并将其设为默认打印机。</translation>
    </message>
    <message>
        <source>The printer %1 could not start the job.</source>
        <translation>打印机 %1 无法开始打印作业。</translation>
    </message>
    <message>
        <source>The printer %1 could not finish the job.</source>
        <translation>打印机 %1 无法完成打印作业。</translation>
    </message>
    <message>
        <source>The printer %1 refused the job: %2</source>
        <translation>打印机 %1 拒绝了打印作业：%2</translation>
    </message>
    <message>
        <source>Failed to export %1: %2</source>
        <translation>导出 %1 失败：%2</translation>
    </message>
    <message>
        <source>Failed to export %1: the name needs a suffix that tells the picture&apos;s format, such as .png, .jpg or .svg.</source>
        <translation>导出 %1 失败：文件名需要带有表明图片格式的后缀，例如 .png、.jpg 或 .svg。</translation>
    </message>
    <message>
        <source>Failed to export %1: pictures of the format &quot;%2&quot; cannot be written.</source>
        <translation>导出 %1 失败：无法写入“%2”格式的图片。</translation>
    </message>
    <message>
        <source>Failed to export %1: a picture of %2 x %3 pixels is too large; choose a lower print quality.</source>
        <translation>导出 %1 失败：%2 x %3 像素的图片过大，请选择较低的打印质量。</translation>
    </message>
    <message>
        <source>Failed to export %1: there is not enough memory for a picture of %2 x %3 pixels.</source>
        <translation>导出 %1 失败：内存不足，无法生成 %2 x %3 像素的图片。</translation>
    </message>
    <message>
        <source>The print service cannot be reached at %1: start it (the CUPS scheduler), or check the printer settings.</source>
        <translation>无法连接位于 %1 的打印服务：请启动它（CUPS 调度程序），或检查打印机设置。</translation>
    </message>
    <message>
        <source>The QR code at (%1, %2) has nothing to encode: its text %3 is empty once filled in.</source>
        <translation>位于 (%1, %2) 的二维码没有可编码的内容：其文本 %3 替换后为空。</translation>
    </message>
    <message>
        <source>The QR code at (%1, %2) cannot be made from %3.</source>
        <translation>无法由 %3 生成位于 (%1, %2) 的二维码。</translation>
    </message>
    <message>
        <source>the QR code at (%1, %2)</source>
        <translation>位于 (%1, %2) 的二维码</translation>
    </message>
    <message>
        <source>the text %1 at (%2, %3)</source>
        <translation>位于 (%2, %3) 的文本 %1</translation>
    </message>
    <message>
        <source>the box at (%1, %2)</source>
        <translation>位于 (%1, %2) 的方框</translation>
    </message>
    <message>
        <source>&quot;%1...&quot; (%2 characters)</source>
        <translation>“%1…”（共 %2 个字符）</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>Ready</source>
        <comment>main</comment>
        <translation>就绪</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>导出...</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Print Preview...</source>
        <translation>打印预览...</translation>
    </message>
    <message>
        <source>Page Size...</source>
        <translation>页面大小...</translation>
    </message>
    <message>
        <source>Edit Selected Item...</source>
        <translation>编辑所选项...</translation>
    </message>
    <message>
        <source>Add Text...</source>
        <translation>添加文本...</translation>
    </message>
    <message>
        <source>Add Box</source>
        <translation>添加方框</translation>
    </message>
    <message>
        <source>Add QR Code</source>
        <translation>添加二维码</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>顶端对齐</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>底端对齐</translation>
    </message>
    <message>
        <source>Clear Transformations</source>
        <translation>清除变换</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Zoom Fit</source>
        <translation>适合窗口</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>几何</translation>
    </message>
    <message>
        <source>Brush (Fill)</source>
        <translation>画刷（填充）</translation>
    </message>
    <message>
        <source>Pen (Outline)</source>
        <translation>画笔（轮廓）</translation>
    </message>
    <message>
        <source>Unnamed</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>Tamsel</source>
        <translation>Tamsel</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>未保存的更改</translation>
    </message>
    <message>
        <source>Save unsaved changes?</source>
        <translation>是否保存未保存的更改？</translation>
    </message>
    <message>
        <source>%1 - Open</source>
        <translation>%1 - 打开</translation>
    </message>
    <message>
        <source>Tamsel (*.tmz)</source>
        <translation>Tamsel (*.tmz)</translation>
    </message>
    <message>
        <source>Loaded %1</source>
        <translation>已载入 %1</translation>
    </message>
    <message>
        <source>%1 - Save As</source>
        <translation>%1 - 另存为</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to print: %1</source>
        <translation>打印失败：%1</translation>
    </message>
    <message>
        <source>Printed %1</source>
        <translation>已打印 %1</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG 图像 (*.png)</translation>
    </message>
    <message>
        <source>;;Bitmap image</source>
        <translation>;;位图图像</translation>
    </message>
    <message>
        <source>;;Vector image (*.svg)</source>
        <translation>;;矢量图像 (*.svg)</translation>
    </message>
    <message>
        <source>%1 - Export</source>
        <translation>%1 - 导出</translation>
    </message>
    <message>
        <source>Exported %1</source>
        <translation>已导出 %1</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>另有 %1 项</translation>
    </message>
    <message>
        <source>These items lie outside the page, wholly or in part, and would be cut:</source>
        <translation>以下项目全部或部分位于页面之外，打印时会被裁掉：</translation>
    </message>
    <message>
        <source>Nothing was added: %1.</source>
        <translation>未添加任何内容：%1。</translation>
    </message>
    <message>
        <source>Nothing was pasted: %1</source>
        <translation>未粘贴任何内容：%1</translation>
    </message>
    <message>
        <source>Nothing was pasted: %1.</source>
        <translation>未粘贴任何内容：%1。</translation>
    </message>
    <message>
        <source>File changed</source>
        <translation>文件已更改</translation>
    </message>
    <message>
        <source>%1 has changed since this window opened or last saved it: another window or program wrote it.</source>
        <translation>%1 在本窗口打开或上次保存之后已被更改：另一个窗口或程序写入了它。</translation>
    </message>
    <message>
        <source>Replace it with this label? What the file holds now is lost.</source>
        <translation>用本标签替换它吗？文件现在的内容将会丢失。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
</context>
<context>
    <name>PenWidget</name>
    <message>
        <source> px</source>
        <translation> 像素</translation>
    </message>
    <message>
        <source>1 px (fine)</source>
        <translation>1 像素（细线）</translation>
    </message>
    <message>
        <source>No Pen</source>
        <translation>无线条</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>实线</translation>
    </message>
    <message>
        <source>Dashed</source>
        <translation>虚线</translation>
    </message>
    <message>
        <source>Dotted</source>
        <translation>点线</translation>
    </message>
    <message>
        <source>Dash-Dotted</source>
        <translation>点划线</translation>
    </message>
    <message>
        <source>Dash-Dot-Dotted</source>
        <translation>双点划线</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
</context>
<context>
    <name>PrinterSetting</name>
    <message>
        <source>Page Setting</source>
        <translation>页面设置</translation>
    </message>
    <message>
        <source>Custom Page Size</source>
        <translation>自定义页面大小</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>宽度：</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>高度：</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>磅</translation>
    </message>
    <message>
        <source>Graphical</source>
        <translation>图形</translation>
    </message>
    <message>
        <source>Print quality:</source>
        <translation>打印质量：</translation>
    </message>
    <message>
        <source>72dpi</source>
        <translation>72dpi</translation>
    </message>
    <message>
        <source>96dpi</source>
        <translation>96dpi</translation>
    </message>
    <message>
        <source>144dpi</source>
        <translation>144dpi</translation>
    </message>
    <message>
        <source>300dpi</source>
        <translation>300dpi</translation>
    </message>
    <message>
        <source>600dpi</source>
        <translation>600dpi</translation>
    </message>
    <message>
        <source>1200dpi</source>
        <translation>1200dpi</translation>
    </message>
    <message>
        <source>2400dpi</source>
        <translation>2400dpi</translation>
    </message>
    <message>
        <source>3600dpi</source>
        <translation>3600dpi</translation>
    </message>
    <message>
        <source>4000dpi</source>
        <translation>4000dpi</translation>
    </message>
    <message>
        <source>Width and height must be positive and at most %1 mm.</source>
        <translation>宽度和高度必须为正数且不超过 %1 毫米。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to save %1: %2</source>
        <translation>保存 %1 失败：%2</translation>
    </message>
</context>
<context>
    <name>QRCodeItem</name>
    <message>
        <source>QR barcode:</source>
        <translation>二维码：</translation>
    </message>
    <message>
        <source>The QR code keeps its size: %1.</source>
        <translation>二维码保持原尺寸：%1。</translation>
    </message>
    <message>
        <source>its width and height are 0 to %1 pixels</source>
        <translation>其宽度和高度为 0 到 %1 像素</translation>
    </message>
    <message>
        <source>The QR code keeps its text: %1.</source>
        <translation>二维码保持原文本：%1。</translation>
    </message>
    <message>
        <source>No QR code can hold %1: the code stays blank, and the label cannot be printed, until the text is shorter.</source>
        <translation>二维码无法容纳 %1：在文本缩短之前，二维码保持空白，标签无法打印。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>No space left on device</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>文件系统为只读</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许此操作</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>文件或文件夹不存在</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>the data did not all reach the disk</source>
        <translation>数据未能全部写入磁盘</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>文件夹 %1 不存在</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
您想要替换它吗？</translation>
    </message>
</context>
<context>
    <name>TamselMain</name>
    <message>
        <source>There is no label to print: name one with --config.</source>
        <translation>没有可打印的标签：请用 --config 指定一个。</translation>
    </message>
    <message>
        <source>Failed to print %1: %2</source>
        <translation>打印 %1 失败：%2</translation>
    </message>
    <message>
        <source>%1: these items lie outside the page and are cut: %2</source>
        <translation>%1：以下项目位于页面之外，已被裁掉：%2</translation>
    </message>
</context>
<context>
    <name>TextEdit</name>
    <message>
        <source>The content in {} will be replaced. %1 %2</source>
        <translation>{} 中的内容将被替换。%1 %2</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>字体：</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>字号：</translation>
    </message>
</context>
<context>
    <name>TextItemDialog</name>
    <message>
        <source>%1 - %2 Text Item</source>
        <translation>%1 - %2文本项</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The text is not taken: %1.</source>
        <translation>文本未被采用：%1。</translation>
    </message>
</context>
<context>
    <name>TransformWidget</name>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
</context>
</TS>
